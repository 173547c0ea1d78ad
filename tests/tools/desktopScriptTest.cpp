// desktop.sh registers a build's program with the desktop for one user, in
// the folders the XDG rules name, and takes it away again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"

namespace {

using corvane_test::ChildProcess;
using corvane_test::pathExists;
using corvane_test::readWholeFile;

// What a run with the environment given said, and its exit status.
int runWith(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const corvane_test::TempFolder& folder, std::string& said)
{
    const std::string log = folder.file("said.log");
    std::remove(log.c_str());
    ChildProcess child(arguments, environment, log);
    const int status = child.wait();
    said = readWholeFile(log);
    return status;
}

} // namespace

// With the data folder named and without: the scene type (with the
// database the desktop reads), the icons and an entry that runs the program
// on the file (its path quoted for the blank) land there, and the desktop's
// own tool then names the entry as the default for scenes; --remove takes
// them away.
TEST(desktopScript, RegistersTheProgramInTheUsersDataFolderAndRemovesIt)
{
    const struct
    {
        const char* dataHome;
        const char* lands;
    } rows[] = {
        {"data", "data"},
        {nullptr, "home/.local/share"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lands);
        corvane_test::TempFolder scratch;
        const std::string program = scratch.file("fake bin/corvane");
        ASSERT_EQ(mkdir(scratch.file("fake bin").c_str(), 0755), 0);
        corvane_test::writeWholeFile(program, "#!/bin/sh\n");
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        std::vector<std::string> environment = {"HOME=" + scratch.file("home"),
                                                "XDG_CONFIG_HOME=" + scratch.file("config"),
                                                std::string("PATH=") + std::getenv("PATH")};
        if (row.dataHome)
            environment.push_back("XDG_DATA_HOME=" + scratch.file(row.dataHome));
        const std::string lands = scratch.file(row.lands);
        const std::vector<std::string> placed = {
            lands + "/applications/corvane.desktop",
            lands + "/mime/packages/corvane-mime.xml",
            lands + "/icons/hicolor/48x48/apps/corvane.png",
            lands + "/icons/hicolor/256x256/apps/corvane.png",
        };
        const std::string script = corvane_test::sSource + "/desktop.sh";
        std::string said;
        ASSERT_EQ(runWith({script, program}, environment, scratch, said), 0) << said;
        for (const std::string& file : placed)
            EXPECT_TRUE(pathExists(file)) << file;
        if (row.dataHome) {
            EXPECT_FALSE(pathExists(scratch.file("home/.local/share"))) << "nothing where the desktop does not look";
        }
        const std::string entry = readWholeFile(lands + "/applications/corvane.desktop");
        EXPECT_NE(entry.find("\nExec=\"" + program + "\" %f\n"), std::string::npos) << entry;
        EXPECT_NE(readWholeFile(lands + "/mime/globs2").find(":application/x-cvscene:*.cvscene"), std::string::npos);
        const std::vector<std::string> query = {"/usr/bin/env", "xdg-mime", "query", "default",
                                                "application/x-cvscene"};
        EXPECT_EQ(runWith(query, environment, scratch, said), 0);
        EXPECT_EQ(said, "corvane.desktop\n");

        ASSERT_EQ(runWith({script, "--remove"}, environment, scratch, said), 0) << said;
        for (const std::string& file : placed)
            EXPECT_FALSE(pathExists(file)) << file;
        EXPECT_EQ(readWholeFile(lands + "/mime/globs2").find("cvscene"), std::string::npos);
        runWith(query, environment, scratch, said);
        EXPECT_EQ(said, "");
    }
}

// A program that is not there is refused before anything is placed.
TEST(desktopScript, RefusesAMissingProgram)
{
    corvane_test::TempFolder scratch;
    const std::vector<std::string> environment = {"HOME=" + scratch.file("home"),
                                                  "XDG_DATA_HOME=" + scratch.file("data"),
                                                  "XDG_CONFIG_HOME=" + scratch.file("config"),
                                                  std::string("PATH=") + std::getenv("PATH")};
    std::string said;
    EXPECT_EQ(runWith({corvane_test::sSource + "/desktop.sh", scratch.file("none")}, environment, scratch, said), 1);
    EXPECT_NE(said.find("no program at " + scratch.file("none")), std::string::npos) << said;
    EXPECT_FALSE(pathExists(scratch.file("data")));
    EXPECT_FALSE(pathExists(scratch.file("config")));
}
