#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/platform/shell/WorkingFolder.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"

namespace {

std::string workingFolder()
{
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) ? folder : "";
}

// Puts the test process's working folder back when the test ends.
class WorkingFolderTest : public testing::Test
{
protected:
    void TearDown() override { ASSERT_EQ(chdir(mSaved.c_str()), 0); }

    // A "data" folder that holds what the programs read first.
    static void placeData(const std::string& folder)
    {
        std::filesystem::create_directories(folder + "/data/shader/mat");
        corvane_test::writeWholeFile(folder + "/data/shader/mat/mat.vert", "#version 150\n");
    }

    const std::string mSaved = workingFolder();
};

} // namespace

// Laid out as an installed program: started in "start", the program in
// "prefix/bin", "data" wherever the row puts it.
TEST_F(WorkingFolderTest, TheFirstFolderThatHoldsDataBecomesTheWorkingFolder)
{
    const std::string deep = std::string(200, 'a') + "/" + std::string(200, 'b');
    const struct {
        const char* what;
        std::string start;
        std::vector<std::string> data;
        std::string found;
    } cases[] = {
        {"the starting folder", "start", {"start"}, "start"},
        {"the program's folder", "start", {"prefix/bin"}, "prefix/bin"},
        {"the folder above it", "start", {"prefix"}, "prefix"},
        {"the installed place", "start", {"prefix/share/corvane"}, "prefix/share/corvane"},
        {"the starting folder before the program's", "start", {"start", "prefix/bin"}, "start"},
        {"the program's folder before the installed place", "start", {"prefix/bin", "prefix/share/corvane"},
         "prefix/bin"},
        {"a starting folder of over 400 bytes", deep, {deep}, deep},
    };
    for (const auto& c : cases) {
        corvane_test::TempFolder root;
        const std::string start = root.file(c.start);
        std::filesystem::create_directories(start);
        std::filesystem::create_directories(root.file("prefix/bin"));
        for (const std::string& folder : c.data)
            placeData(root.file(folder));
        ASSERT_EQ(chdir(start.c_str()), 0);
        std::vector<std::string> searched;
        EXPECT_TRUE(vesk::WorkingFolder::settleFrom(root.file("prefix/bin/"), searched)) << c.what;
        EXPECT_EQ(std::filesystem::path(workingFolder()), std::filesystem::path(root.file(c.found))) << c.what;
    }
}

TEST_F(WorkingFolderTest, WithoutDataAnywhereItStaysAndNamesEachFolderItLookedIn)
{
    corvane_test::TempFolder root;
    std::filesystem::create_directories(root.file("start"));
    // A "data" folder of something else is not taken for the program's.
    std::filesystem::create_directories(root.file("prefix/bin/data/shader"));
    ASSERT_EQ(chdir(root.file("start").c_str()), 0);
    std::vector<std::string> searched;
    EXPECT_FALSE(vesk::WorkingFolder::settleFrom(root.file("prefix/bin/"), searched));
    EXPECT_EQ(workingFolder(), root.file("start"));
    const std::vector<std::string> expected = {root.file("start"), root.file("prefix/bin/"), root.file("prefix/"),
                                               root.file("prefix/share/corvane")};
    EXPECT_EQ(searched, expected);
}

// As a file manager starts a program: in "/", which holds no data. The test
// program sits one folder below the build's "data", as the tools do.
TEST_F(WorkingFolderTest, StartedInTheRootItFindsTheDataBesideItself)
{
    ASSERT_EQ(chdir("/"), 0);
    std::vector<std::string> searched;
    EXPECT_TRUE(vesk::WorkingFolder::settle(searched));
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(std::filesystem::path(workingFolder()), executable.parent_path().parent_path());
}

// Started in a folder that was removed since: it is not looked in, and the
// data beside the program is found; without any, the folders named are the
// program's alone.
TEST_F(WorkingFolderTest, AStartingFolderThatIsGoneIsNotLookedIn)
{
    for (const bool data : {true, false}) {
        corvane_test::TempFolder root;
        std::filesystem::create_directories(root.file("gone"));
        std::filesystem::create_directories(root.file("prefix/bin"));
        if (data)
            placeData(root.file("prefix/share/corvane"));
        ASSERT_EQ(chdir(root.file("gone").c_str()), 0);
        ASSERT_EQ(rmdir(root.file("gone").c_str()), 0);
        std::vector<std::string> searched;
        EXPECT_EQ(vesk::WorkingFolder::settleFrom(root.file("prefix/bin/"), searched), data);
        EXPECT_EQ(searched, (std::vector<std::string>{root.file("prefix/bin/"), root.file("prefix/"),
                                                      root.file("prefix/share/corvane")}));
        if (data) {
            EXPECT_EQ(workingFolder(), root.file("prefix/share/corvane"));
        }
    }
}
