/*
 * Checks UserFolders' lookup of the per-user data folder and the desktop folder against a
 * temporary home. UserHome points HOME at a fresh temporary folder and unsets XDG_DATA_HOME and
 * XDG_CONFIG_HOME through its ScopedEnvironment. The desktop tests then write a user-dirs.dirs
 * file under the home's .config and create folders, which decide which answer the lookup reaches.
 */
#include "corvane/platform/core/UserFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "support/FakePrograms.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using corvane_test::ScopedEnvironment;
using corvane_test::TempFolder;
using corvane_test::writeWholeFile;
using vesk::UserFolders;

namespace {

// A home folder of its own with the XDG variables cleared.
class UserHome
{
public:
    UserHome()
    {
        mEnvironment.set("HOME", mHome.path());
        // With both unset, the lookups fall back to folders under HOME.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            mEnvironment.unset(name);
    }
    std::string path(const std::string& name) const { return mHome.file(name); }
    const std::string& home() const { return mHome.path(); }
    // mkdir's result is ignored, so a folder that already exists causes no error.
    void makeFolder(const std::string& name) const { mkdir(mHome.file(name).c_str(), 0755); }
    void writeUserDirs(const std::string& text) const
    {
        makeFolder(".config");
        // This is the file the desktop lookup reads while XDG_CONFIG_HOME is unset.
        writeWholeFile(mHome.file(".config/user-dirs.dirs"), text);
    }
    ScopedEnvironment& environment() { return mEnvironment; }

private:
    TempFolder mHome;
    ScopedEnvironment mEnvironment;
};

} // namespace

TEST(UserFolders, PerUserFolderFollowsXdgDataHome)
{
    UserHome user;
    std::string folder = "unchanged";
    // By default the result is HOME/.local/share followed by the name.
    EXPECT_TRUE(UserFolders::getAppDataDirectory(folder, "Veskarin Corvane"));
    EXPECT_EQ(folder, user.path(".local/share/Veskarin Corvane"));
    // A null name, like an empty one below, gives the base folder with no trailing slash.
    EXPECT_TRUE(UserFolders::getAppDataDirectory(folder, nullptr));
    EXPECT_EQ(folder, user.path(".local/share"));

    user.environment().set("XDG_DATA_HOME", "/data/home/");
    // The trailing slash of "/data/home/" is dropped before the name is joined.
    EXPECT_TRUE(UserFolders::getAppDataDirectory(folder, "Veskarin Corvane"));
    EXPECT_EQ(folder, "/data/home/Veskarin Corvane");
    EXPECT_TRUE(UserFolders::getAppDataDirectory(folder, ""));
    EXPECT_EQ(folder, "/data/home");

    // A relative setting is ignored, as the XDG rules say.
    user.environment().set("XDG_DATA_HOME", "relative/data");
    EXPECT_TRUE(UserFolders::getAppDataDirectory(folder, "n"));
    EXPECT_EQ(folder, user.path(".local/share/n"));

    user.environment().unset("HOME");
    folder = "unchanged";
    // Without HOME the call fails and folder keeps "unchanged", on a second call too.
    EXPECT_FALSE(UserFolders::getAppDataDirectory(folder, "n"));
    EXPECT_FALSE(UserFolders::getAppDataDirectory(folder, "n"));
    EXPECT_EQ(folder, "unchanged");
    // Neither creates the folder.
    struct stat info;
    EXPECT_NE(stat(user.path(".local").c_str(), &info), 0);
}

TEST(UserFolders, DesktopFolderFromUserDirsOrFallbacks)
{
    // expected is appended to the home path, and "" means the home itself. $HOME is expanded and
    // escaped quotes come out plain. Commented lines are skipped, leading blanks are allowed, and
    // the later of two settings wins. An unquoted value is ignored even though its folder exists.
    const struct { const char* userDirs; const char* makeFolder; const char* expected; } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch", "/Schreibtisch"},
        {"# XDG_DESKTOP_DIR=\"$HOME/commented\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "  XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", "My \"Desk\"", "/My \"Desk\""},
        {"XDG_DESKTOP_DIR=\"$HOME/first\"\nXDG_DESKTOP_DIR=\"$HOME/second\"\n", "second", "/second"},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", nullptr, ""},
        // Configured but missing: the usual desktop, else the home folder.
        {"XDG_DESKTOP_DIR=\"$HOME/missing\"\n", "Desktop", "/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/missing\"\n", nullptr, ""},
        {"", "Desktop", "/Desktop"},
        // Read as data: nothing in the file runs.
        {"XDG_DESKTOP_DIR=\"$(mkdir $HOME/ran)\"\n", nullptr, ""},
        {"XDG_DESKTOP_DIR=$HOME/unquoted\n", "unquoted", ""},
    };
    for (const auto& c : cases) {
        UserHome user;
        user.writeUserDirs(c.userDirs);
        if (c.makeFolder)
            user.makeFolder(c.makeFolder);
        std::string desktop;
        EXPECT_TRUE(UserFolders::getDesktopDirectory(desktop));
        EXPECT_EQ(desktop, user.home() + c.expected) << c.userDirs;
        // The check below shows the $(mkdir ...) value was never run.
        struct stat info;
        EXPECT_NE(stat(user.path("ran").c_str(), &info), 0);
    }
}

TEST(UserFolders, DesktopFolderFromAbsoluteSettingAndConfigHome)
{
    UserHome user;
    TempFolder elsewhere;
    TempFolder config;
    // An absolute path in the file under XDG_CONFIG_HOME is returned as it stands.
    writeWholeFile(config.file("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + elsewhere.path() + "\"\n");
    user.environment().set("XDG_CONFIG_HOME", config.path());
    std::string desktop;
    EXPECT_TRUE(UserFolders::getDesktopDirectory(desktop));
    EXPECT_EQ(desktop, elsewhere.path());

    user.environment().unset("HOME");
    // Without HOME the desktop lookup fails, although the configured folder is absolute.
    EXPECT_FALSE(UserFolders::getDesktopDirectory(desktop));
}
