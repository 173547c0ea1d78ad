// desktop.sh registers a build's program with the desktop for one user, in
// the folders the XDG rules name, and takes it away again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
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

// A stand-in program, and the environment a run gets: the user's folders
// in the scratch folder, the data folder only when named.
struct desktopScriptUser
{
    explicit desktopScriptUser(const char* dataHome)
    {
        EXPECT_EQ(mkdir(scratch.file("fake bin").c_str(), 0755), 0);
        corvane_test::writeWholeFile(program, "#!/bin/sh\n");
        EXPECT_EQ(chmod(program.c_str(), 0755), 0);
        if (dataHome)
            environment.push_back("XDG_DATA_HOME=" + scratch.file(dataHome));
    }

    // The desktop's own answer to which application opens scenes.
    std::string sceneDefault()
    {
        std::string said;
        run({"/usr/bin/env", "xdg-mime", "query", "default", "application/x-cvscene"}, said);
        return said;
    }

    int run(const std::vector<std::string>& arguments, std::string& said)
    {
        return runWith(arguments, environment, scratch, said);
    }

    corvane_test::TempFolder scratch;
    const std::string program = scratch.file("fake bin/corvane");
    const std::string script = corvane_test::sSource + "/desktop.sh";
    std::vector<std::string> environment = {"HOME=" + scratch.file("home"), "XDG_CONFIG_HOME=" + scratch.file("config"),
                                            std::string("PATH=") + std::getenv("PATH")};
};

// An application of the user's that opens scenes, made the default for
// them in the defaults file given, beside a default of another type.
const char* const sOtherDefaults = "[Default Applications]\napplication/x-cvscene=other.desktop\n"
                                   "text/plain=editor.desktop\n\n[Added Associations]\n"
                                   "application/x-cvscene=other.desktop;\n";

void giveTheUserAnotherDefault(desktopScriptUser& user, const std::string& lands)
{
    ASSERT_EQ(mkdir(user.scratch.file("config").c_str(), 0755), 0);
    corvane_test::writeWholeFile(user.scratch.file("config/mimeapps.list"), sOtherDefaults);
    std::filesystem::create_directories(lands + "/applications");
    corvane_test::writeWholeFile(lands + "/applications/other.desktop",
                                 "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n"
                                 "MimeType=application/x-cvscene;\n");
}

} // namespace

// With the data folder named and without, with a default for scenes the
// user had before and without, registered once and twice: the scene type
// (with the database the desktop reads), the icons and an entry that runs
// the program on the file (its path quoted for the blank) land there, and
// the desktop's own tool then names the entry as the default for scenes;
// --remove takes away what registering added and no more: the user's
// earlier default is theirs again, every other line of their defaults as
// it was.
TEST(desktopScript, RegistersTheProgramInTheUsersDataFolderAndRemovesIt)
{
    const struct
    {
        const char* dataHome;
        const char* lands;
        bool otherDefault;
        int registrations;
    } rows[] = {
        {"data", "data", false, 1},
        {nullptr, "home/.local/share", false, 1},
        {"data", "data", true, 1},
        {nullptr, "home/.local/share", true, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.lands) + (row.otherDefault ? ", another default" : "") + ", registered " +
                     std::to_string(row.registrations));
        desktopScriptUser user(row.dataHome);
        corvane_test::TempFolder& scratch = user.scratch;
        const std::string lands = scratch.file(row.lands);
        if (row.otherDefault)
            giveTheUserAnotherDefault(user, lands);
        const std::vector<std::string> placed = {
            lands + "/applications/corvane.desktop",
            lands + "/mime/packages/corvane-mime.xml",
            lands + "/icons/hicolor/48x48/apps/corvane.png",
            lands + "/icons/hicolor/256x256/apps/corvane.png",
        };
        std::string said;
        for (int i = 0; i < row.registrations; ++i)
            ASSERT_EQ(user.run({user.script, user.program}, said), 0) << said;
        for (const std::string& file : placed)
            EXPECT_TRUE(pathExists(file)) << file;
        if (row.dataHome) {
            EXPECT_FALSE(pathExists(scratch.file("home/.local/share"))) << "nothing where the desktop does not look";
        }
        const std::string entry = readWholeFile(lands + "/applications/corvane.desktop");
        EXPECT_NE(entry.find("\nExec=\"" + user.program + "\" %f\n"), std::string::npos) << entry;
        EXPECT_NE(readWholeFile(lands + "/mime/globs2").find(":application/x-cvscene:*.cvscene"), std::string::npos);
        EXPECT_EQ(user.sceneDefault(), "corvane.desktop\n");

        ASSERT_EQ(user.run({user.script, "--remove"}, said), 0) << said;
        for (const std::string& file : placed)
            EXPECT_FALSE(pathExists(file)) << file;
        EXPECT_EQ(readWholeFile(lands + "/mime/globs2").find("cvscene"), std::string::npos);
        EXPECT_EQ(user.sceneDefault(), row.otherDefault ? "other.desktop\n" : "");
        const std::string defaults = readWholeFile(scratch.file("config/mimeapps.list"));
        if (row.otherDefault) {
            EXPECT_EQ(defaults, sOtherDefaults);
        } else {
            EXPECT_EQ(defaults.find("corvane"), std::string::npos) << defaults;
        }
        EXPECT_FALSE(pathExists(lands + "/Veskarin Corvane"));
    }
}

// A default the user chose for scenes after registering is theirs: remove
// leaves it.
TEST(desktopScript, RemoveKeepsADefaultChosenSince)
{
    desktopScriptUser user("data");
    giveTheUserAnotherDefault(user, user.scratch.file("data"));
    std::string said;
    ASSERT_EQ(user.run({user.script, user.program}, said), 0) << said;
    corvane_test::writeWholeFile(user.scratch.file("data/applications/third.desktop"),
                                 "[Desktop Entry]\nType=Application\nName=Third\nExec=true %f\n"
                                 "MimeType=application/x-cvscene;\n");
    ASSERT_EQ(user.run({"/usr/bin/env", "xdg-mime", "default", "third.desktop", "application/x-cvscene"}, said), 0);
    ASSERT_EQ(user.run({user.script, "--remove"}, said), 0) << said;
    EXPECT_EQ(user.sceneDefault(), "third.desktop\n");
    const std::string defaults = readWholeFile(user.scratch.file("config/mimeapps.list"));
    EXPECT_NE(defaults.find("[Default Applications]\napplication/x-cvscene=third.desktop\n"), std::string::npos)
        << defaults;
    EXPECT_EQ(defaults.find("corvane"), std::string::npos) << defaults;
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
