#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "corvane/platform/shell/WorkingFolder.h"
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

    const std::string mSaved = workingFolder();
};

} // namespace

TEST_F(WorkingFolderTest, StartedInTheRootItMovesToTheExecutablesFolder)
{
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_TRUE(vesk::WorkingFolder::settle());
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(workingFolder(), executable.parent_path().string());
}

TEST_F(WorkingFolderTest, AnyOtherFolderIsKept)
{
    corvane_test::TempFolder folder;
    // Longer than the 256 bytes a start-up once read the folder into.
    const std::string deep = folder.file(std::string(200, 'a') + "/" + std::string(200, 'b'));
    std::filesystem::create_directories(deep);
    const std::string cases[] = {folder.path(), deep, "/tmp"};
    for (const std::string& start : cases) {
        ASSERT_EQ(chdir(start.c_str()), 0);
        const std::string before = workingFolder();
        EXPECT_TRUE(vesk::WorkingFolder::settle());
        EXPECT_EQ(workingFolder(), before);
    }
}
