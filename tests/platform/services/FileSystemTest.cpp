#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/services/WindowSystem.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using corvane_test::FakePrograms;
using corvane_test::LogRecorder;
using corvane_test::ScopedEnvironment;
using corvane_test::TempFolder;
using corvane_test::writeWholeFile;
using vesk::FileSystem;
using vesk::FileType;
using vesk::WindowSystem;

namespace {

using Strings = std::vector<std::string>;

class FileSystemTest : public testing::Test
{
protected:
    void TearDown() override { FileSystem::setProjectDirectory(""); }
};

// Changes the working folder for one test.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& folder) : mPrevious(getcwd(nullptr, 0))
    {
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~WorkingFolder()
    {
        EXPECT_EQ(chdir(mPrevious), 0);
        free(mPrevious);
    }

private:
    char* mPrevious;
};

// A home folder of its own with the XDG variables cleared.
class UserHome
{
public:
    UserHome()
    {
        mEnvironment.set("HOME", mHome.path());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            mEnvironment.unset(name);
    }
    std::string path(const std::string& name) const { return mHome.file(name); }
    const std::string& home() const { return mHome.path(); }
    void makeFolder(const std::string& name) const { mkdir(mHome.file(name).c_str(), 0755); }
    void writeUserDirs(const std::string& text) const
    {
        makeFolder(".config");
        writeWholeFile(mHome.file(".config/user-dirs.dirs"), text);
    }
    ScopedEnvironment& environment() { return mEnvironment; }

private:
    TempFolder mHome;
    ScopedEnvironment mEnvironment;
};

int sDialogAnswer = WindowSystem::DIALOG_RESULT_AFFIRMATIVE;
std::string sDialogMessage;
int answerDialog(const SDL_MessageBoxData* data, int* buttonId)
{
    sDialogMessage = data->message;
    *buttonId = sDialogAnswer;
    return 0;
}

} // namespace

TEST_F(FileSystemTest, FolderAndNameParts)
{
    const struct { const char* path; const char* folder; const char* name; const char* stem; } cases[] = {
        {"/a/b/c.png", "/a/b/", "c.png", "/a/b/c"},
        {"/a/b/", "/a/", "b/", "/a/b/"},
        {"c.png", "", "c.png", "c"},
        {"lamp.old.obj", "", "lamp.old.obj", "lamp"},
        {"/c.png", "/", "c.png", "/c"},
        {"/", "", "/", "/"},
        {"a/", "", "a/", "a/"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSystem::getDirectoryOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileSystem::removeDirectory(c.path), c.name) << c.path;
        EXPECT_EQ(FileSystem::removeFileExtension(c.path), c.stem) << c.path;
    }
    EXPECT_EQ(FileSystem::getDirectoryOf(nullptr), "");
    EXPECT_EQ(FileSystem::removeDirectory(nullptr), "");
    EXPECT_EQ(FileSystem::removeFileExtension(nullptr), "");
    std::string windows = "C:\\scenes\\tex\\a.png";
    FileSystem::fixSlashes(windows);
    EXPECT_EQ(windows, "C:/scenes/tex/a.png");
}

TEST_F(FileSystemTest, ProjectFolderIsSetAndRead)
{
    EXPECT_STREQ(FileSystem::getProjectDirectory(), "");
    EXPECT_TRUE(FileSystem::setProjectDirectory("/p/scene"));
    EXPECT_STREQ(FileSystem::getProjectDirectory(), "/p/scene");
    EXPECT_FALSE(FileSystem::setProjectDirectory(nullptr));
    EXPECT_STREQ(FileSystem::getProjectDirectory(), "/p/scene");
    EXPECT_TRUE(FileSystem::setProjectDirectory(""));
    EXPECT_STREQ(FileSystem::getProjectDirectory(), "");
}

TEST_F(FileSystemTest, RelativePathsAgainstTheProjectFolderRoundTrip)
{
    const struct { const char* absolute; const char* relative; } cases[] = {
        {"/p/scene/tex/a.png", "tex/a.png"},
        {"/p/other/a.png", "../other/a.png"},
        {"/q/a.png", "../../q/a.png"},
        {"/p/scene/a.png", "a.png"},
        {"/p/scenery/a.png", "../scenery/a.png"},
        {"C:/x.png", "C:/x.png"},
    };
    for (const char* project : {"/p/scene", "/p/scene/"}) {
        FileSystem::setProjectDirectory(project);
        for (const auto& c : cases) {
            EXPECT_EQ(FileSystem::makeRelativePath(c.absolute), c.relative) << project << " " << c.absolute;
            EXPECT_EQ(FileSystem::makeAbsolutePath(c.relative), c.absolute) << project << " " << c.relative;
        }
    }
}

TEST_F(FileSystemTest, EmptyProjectFolderLeavesPathsUnchanged)
{
    for (const char* path : {"/p/scene/tex/a.png", "tex/a.png", "../a.png", ""}) {
        EXPECT_EQ(FileSystem::makeRelativePath(path), path);
        EXPECT_EQ(FileSystem::makeAbsolutePath(path), path);
        EXPECT_EQ(FileSystem::makeRelativePath(path, ""), path);
        EXPECT_EQ(FileSystem::makeAbsolutePath(path, ""), path);
    }
}

TEST_F(FileSystemTest, AbsolutePathsAgainstAGivenBase)
{
    FileSystem::setProjectDirectory("/project");
    const struct { const char* path; const char* base; const char* expected; } cases[] = {
        {"../other/a.png", "/p/scene/", "/p/other/a.png"},
        {"C:/x.png", "/p/scene", "C:/x.png"},
        {"/x.png", "/p/scene", "/x.png"},
        {"tex/a.png", "/p/scene//", "/p/scene/tex/a.png"},
        // Climbing stops at the root: the result stays absolute.
        {"../../q/a.png", "/p/scene", "/q/a.png"},
        {"../../../q/a.png", "/p/scene", "/q/a.png"},
        {"../x.png", "/", "/x.png"},
        {"x.png", "/", "/x.png"},
        {"../x.png", "C:/p", "C:/x.png"},
        {"../../x.png", "p/scene", "p/x.png"},
        {"..", "/p/scene", "/p/scene/.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSystem::makeAbsolutePath(c.path, c.base), c.expected) << c.path << " " << c.base;
    EXPECT_EQ(FileSystem::makeAbsolutePath("a.png", nullptr), "/project/a.png");
    EXPECT_EQ(FileSystem::makeAbsolutePath(nullptr, "/p"), "/p/");
}

TEST_F(FileSystemTest, RelativePathsAgainstAGivenBase)
{
    const struct { const char* path; const char* base; const char* expected; } cases[] = {
        {"/p/scene/tex/a.png", "/p/scene", "tex/a.png"},
        {"/p/scene", "/p/scene", "../scene"},
        {"C:/x.png", "/p/scene", "C:/x.png"},
        {"relative/x.png", "/p/scene", "relative/x.png"},
        {"/P/scene/a.png", "/p/scene", "../../P/scene/a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSystem::makeRelativePath(c.path, c.base), c.expected) << c.path << " " << c.base;
}

TEST_F(FileSystemTest, WorkingFolderOfAnyLength)
{
    TempFolder temp;
    std::string deep = temp.path();
    const std::string level(100, 'd');
    for (int i = 0; i < 8; ++i) {
        deep += "/" + level;
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    ASSERT_GT(deep.size(), 512u);
    WorkingFolder inside(deep);
    EXPECT_EQ(FileSystem::getAppDirectory(), deep);
}

TEST_F(FileSystemTest, CreateFolderMakesParentsAndReportsAnEarlierOne)
{
    TempFolder temp;
    LogRecorder log;
    const std::string nested = temp.file("a/b c/d");
    bool existed = true;
    EXPECT_TRUE(FileSystem::createFolder(nested.c_str(), &existed));
    EXPECT_FALSE(existed);
    struct stat info;
    ASSERT_EQ(stat(nested.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Every start creates the per-user folders again: an existing one is success.
    EXPECT_TRUE(FileSystem::createFolder(nested.c_str(), &existed));
    EXPECT_TRUE(existed);
    EXPECT_TRUE(FileSystem::createFolder((nested + "/e/").c_str(), nullptr));
    EXPECT_TRUE(log.lines().empty());

    writeWholeFile(temp.file("file"), "x");
    existed = true;
    EXPECT_FALSE(FileSystem::createFolder(temp.file("file").c_str(), &existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(FileSystem::createFolder(temp.file("file/sub").c_str(), nullptr));
    EXPECT_EQ(log.lines().size(), 2u);
    existed = true;
    EXPECT_FALSE(FileSystem::createFolder(nullptr, &existed));
    EXPECT_FALSE(existed);
}

TEST_F(FileSystemTest, ModificationTimeInMilliseconds)
{
    TempFolder temp;
    const std::string path = temp.file("t.png");
    writeWholeFile(path, "x");
    const struct { time_t seconds; long nanoseconds; int64_t milliseconds; } cases[] = {
        {1700000000, 123456789, 1700000000123}, {0, 999999, 0}, {86400, 1000000, 86400001}};
    for (const auto& c : cases) {
        const timespec times[2] = {{c.seconds, c.nanoseconds}, {c.seconds, c.nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        EXPECT_EQ(FileSystem::fileModificationTime(path.c_str()), c.milliseconds);
    }
    EXPECT_EQ(FileSystem::fileModificationTime(temp.file("missing").c_str()), -1);
    EXPECT_EQ(FileSystem::fileModificationTime(nullptr), -1);
}

TEST_F(FileSystemTest, ListDirectoryFiltersAndSortsNames)
{
    TempFolder temp;
    for (const char* name : {"b.png", "a.PNG", ".hidden.png", "notes.txt", "Z.tga", "noextension"})
        writeWholeFile(temp.file(name), "x");
    mkdir(temp.file("sub.jpg").c_str(), 0755);
    mkdir(temp.file("plain").c_str(), 0755);

    Strings listed = {"kept"};
    ASSERT_TRUE(FileSystem::listDirectory(listed, temp.path().c_str(), FileType::IMAGE_ALL));
    Strings expected = {"kept"};
    for (const char* name : {".hidden.png", "Z.tga", "a.PNG", "b.png", "sub.jpg"})
        expected.push_back(temp.file(name));
    EXPECT_EQ(listed, expected);

    listed.clear();
    ASSERT_TRUE(FileSystem::listDirectory(listed, temp.path().c_str(), FileType::ANY));
    EXPECT_EQ(listed.size(), 8u);

    WorkingFolder inside(temp.path());
    listed.clear();
    ASSERT_TRUE(FileSystem::listDirectory(listed, "", FileType::TYPE_TGA));
    EXPECT_EQ(listed, Strings{"Z.tga"});
}

TEST_F(FileSystemTest, ListDirectoryOfAMissingFolderFails)
{
    TempFolder temp;
    writeWholeFile(temp.file("file.png"), "x");
    Strings listed = {"kept"};
    EXPECT_FALSE(FileSystem::listDirectory(listed, temp.file("missing").c_str(), FileType::ANY));
    EXPECT_FALSE(FileSystem::listDirectory(listed, temp.file("file.png").c_str(), FileType::ANY));
    EXPECT_FALSE(FileSystem::listDirectory(listed, nullptr, FileType::ANY));
    EXPECT_EQ(listed, Strings{"kept"});
}

TEST_F(FileSystemTest, PerUserFolderFollowsXdgDataHome)
{
    UserHome user;
    std::string folder = "unchanged";
    EXPECT_TRUE(FileSystem::getAppDataDirectory(folder, "Veskarin Corvane"));
    EXPECT_EQ(folder, user.path(".local/share/Veskarin Corvane"));
    EXPECT_TRUE(FileSystem::getUserDirectory(folder, nullptr));
    EXPECT_EQ(folder, user.path(".local/share"));

    user.environment().set("XDG_DATA_HOME", "/data/home/");
    EXPECT_TRUE(FileSystem::getAppDataDirectory(folder, "Veskarin Corvane"));
    EXPECT_EQ(folder, "/data/home/Veskarin Corvane");
    EXPECT_TRUE(FileSystem::getUserDirectory(folder, ""));
    EXPECT_EQ(folder, "/data/home");

    // A relative setting is ignored, as the XDG rules say.
    user.environment().set("XDG_DATA_HOME", "relative/data");
    EXPECT_TRUE(FileSystem::getUserDirectory(folder, "n"));
    EXPECT_EQ(folder, user.path(".local/share/n"));

    user.environment().unset("HOME");
    folder = "unchanged";
    EXPECT_FALSE(FileSystem::getAppDataDirectory(folder, "n"));
    EXPECT_FALSE(FileSystem::getUserDirectory(folder, "n"));
    EXPECT_EQ(folder, "unchanged");
    // Neither creates the folder.
    struct stat info;
    EXPECT_NE(stat(user.path(".local").c_str(), &info), 0);
}

TEST_F(FileSystemTest, DesktopFolderFromUserDirsOrFallbacks)
{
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
        EXPECT_TRUE(FileSystem::getDesktopDirectory(desktop));
        EXPECT_EQ(desktop, user.home() + c.expected) << c.userDirs;
        struct stat info;
        EXPECT_NE(stat(user.path("ran").c_str(), &info), 0);
    }
}

TEST_F(FileSystemTest, DesktopFolderFromAbsoluteSettingAndConfigHome)
{
    UserHome user;
    TempFolder elsewhere;
    TempFolder config;
    writeWholeFile(config.file("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + elsewhere.path() + "\"\n");
    user.environment().set("XDG_CONFIG_HOME", config.path());
    std::string desktop;
    EXPECT_TRUE(FileSystem::getDesktopDirectory(desktop));
    EXPECT_EQ(desktop, elsewhere.path());

    user.environment().unset("HOME");
    EXPECT_FALSE(FileSystem::getDesktopDirectory(desktop));
}

TEST_F(FileSystemTest, LaunchFilePassesOneAbsolutePath)
{
    TempFolder temp;
    WorkingFolder inside(temp.path());
    const struct { const char* path; std::string argument; } cases[] = {
        {"/scenes/a b.cvscene", "/scenes/a b.cvscene"},
        {"-rf.png", FileSystem::getAppDirectory() + std::string("/-rf.png")},
        {"--help", FileSystem::getAppDirectory() + std::string("/--help")},
    };
    for (const auto& c : cases) {
        FakePrograms programs;
        programs.addRecorder("xdg-open", 0);
        ASSERT_TRUE(FileSystem::launchFile(c.path));
        ASSERT_TRUE(programs.waitForRun("xdg-open"));
        EXPECT_EQ(programs.arguments("xdg-open"), Strings{c.argument});
    }
    FakePrograms noPrograms;
    LogRecorder log;
    EXPECT_FALSE(FileSystem::launchFile("/a.png"));
    EXPECT_TRUE(log.contains("could not start xdg-open: No such file or directory"));
    EXPECT_FALSE(FileSystem::launchFile(nullptr));
    EXPECT_FALSE(FileSystem::launchFile(""));
}

TEST_F(FileSystemTest, LaunchUrlOpensOnlyWebAddresses)
{
    for (const char* url : {"https://example.com/manual?page=2#top", "http://127.0.0.1:8080/", "HTTPS://EXAMPLE.COM"}) {
        FakePrograms programs;
        programs.addRecorder("xdg-open", 0);
        ASSERT_TRUE(FileSystem::launchURL(url));
        ASSERT_TRUE(programs.waitForRun("xdg-open"));
        EXPECT_EQ(programs.arguments("xdg-open"), Strings{url});
    }
    FakePrograms programs;
    programs.addRecorder("xdg-open", 0);
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/home/u/a.png", "-https://x", "https://",
                            "http:/x", "ftp://example.com", "https://a b", "https://a\nb", ""}) {
        LogRecorder log;
        EXPECT_FALSE(FileSystem::launchURL(url)) << url;
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_FALSE(FileSystem::launchURL(nullptr));
}

TEST_F(FileSystemTest, OpenPanelAppendsTheChosenFiles)
{
    FakePrograms programs;
    programs.addRecorder("zenity", 0, "/home/u/one.obj\n/home/u/two words.FBX\n");
    Strings paths = {"kept"};
    ASSERT_TRUE(FileSystem::fileOpen(paths, FileType::MODEL_ALL, true));
    EXPECT_EQ(paths, (Strings{"kept", "/home/u/one.obj", "/home/u/two words.FBX"}));
    EXPECT_EQ(programs.arguments("zenity"),
              (Strings{"--file-selection", "--title=Open", "--multiple", "--separator=\n",
                       "--file-filter=Supported Files | *.[mM][eE][sS][hH] *.[fF][bB][xX] *.[oO][bB][jJ] "
                       "*.[dD][aA][eE] *.[dD][xX][fF] *.3[dD][sS]"}));

    programs.addRecorder("zenity", 0, "/home/u/any\n");
    paths.clear();
    ASSERT_TRUE(FileSystem::fileOpen(paths, FileType::ANY, false));
    EXPECT_EQ(paths, Strings{"/home/u/any"});
    EXPECT_EQ(programs.arguments("zenity"), (Strings{"--file-selection", "--title=Open"}));
}

TEST_F(FileSystemTest, CancelledPanelsChangeNothing)
{
    FakePrograms programs;
    programs.addRecorder("zenity", 1);
    vesk::Input input;
    vesk::ModalScope::setInput(&input);
    input.keys[vesk::Input::KEY_CTRL].down = true;
    Strings paths = {"kept"};
    std::string path = "kept";
    EXPECT_FALSE(FileSystem::fileOpen(paths, FileType::IMAGE_ALL, false));
    EXPECT_FALSE(FileSystem::fileSave(path, FileType::IMAGE_ALL, "name"));
    EXPECT_FALSE(FileSystem::folderOpen(path, "Choose"));
    vesk::ModalScope::setInput(nullptr);
    EXPECT_EQ(paths, Strings{"kept"});
    EXPECT_EQ(path, "kept");
    // The panel held the events: Ctrl is not left stuck down.
    EXPECT_FALSE(input.keys[vesk::Input::KEY_CTRL].down);
}

TEST_F(FileSystemTest, SavePanelAddsTheFirstTypesExtension)
{
    TempFolder temp;
    const struct { FileType::TypeList types; const char* typed; std::string saved; } cases[] = {
        {FileType::TYPE_CVSCENE, "scene", "scene.cvscene"},
        {FileType::IMAGE_ALL, "shot", "shot.tga"},
        {FileType::IMAGE_ALL, "shot.PNG", "shot.PNG"},
        {FileType::IMAGE_ALL, "shot.jpeg", "shot.jpeg"},
        {FileType::IMAGE_ALL, "shot.txt", "shot.txt.tga"},
        {FileType::ANY, "anything", "anything"},
    };
    for (const auto& c : cases) {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, temp.file(c.typed) + "\n");
        std::string path;
        ASSERT_TRUE(FileSystem::fileSave(path, c.types, nullptr));
        EXPECT_EQ(path, temp.file(c.saved));
    }
}

TEST_F(FileSystemTest, SavePanelOffersOnlyAPlainSuggestedName)
{
    FakePrograms programs;
    programs.addRecorder("zenity", 0, "/home/u/Bricks Wall.cvmat\n");
    std::string path;
    ASSERT_TRUE(FileSystem::fileSave(path, FileType::TYPE_CVMAT, "../../etc/.-Bricks Wall.cvmat"));
    EXPECT_EQ(path, "/home/u/Bricks Wall.cvmat");
    EXPECT_EQ(programs.arguments("zenity"),
              (Strings{"--file-selection", "--title=Save", "--save", "--confirm-overwrite",
                       "--filename=Bricks Wall.cvmat", "--file-filter=Corvane Material | *.[cC][vV][mM][aA][tT]"}));
}

TEST_F(FileSystemTest, SavePanelAsksBeforeReplacingTheExtendedName)
{
    TempFolder temp;
    writeWholeFile(temp.file("scene.cvscene"), "earlier");
    WindowSystem::setMessageBoxHandler(&answerDialog);
    const struct { int answer; bool saved; } cases[] = {
        {WindowSystem::DIALOG_RESULT_AFFIRMATIVE, true},
        {WindowSystem::DIALOG_RESULT_NEGATIVE, false},
        {WindowSystem::DIALOG_RESULT_CANCEL, false},
    };
    for (const auto& c : cases) {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, temp.file("scene") + "\n");
        sDialogAnswer = c.answer;
        sDialogMessage.clear();
        std::string path = "kept";
        EXPECT_EQ(FileSystem::fileSave(path, FileType::TYPE_CVSCENE, nullptr), c.saved);
        EXPECT_EQ(path, c.saved ? temp.file("scene.cvscene") : "kept");
        EXPECT_EQ(sDialogMessage, "\"scene.cvscene\" already exists. Do you want to replace it?");
    }
    WindowSystem::setMessageBoxHandler(nullptr);
}

TEST_F(FileSystemTest, FolderPanelStartsInTheGivenFolder)
{
    const struct { const char* start; const char* prompt; Strings arguments; } cases[] = {
        {"/home/u/scenes", "Choose the capture folder",
         {"--file-selection", "--title=Choose the capture folder", "--directory", "--filename=/home/u/scenes/"}},
        {"/home/u/", nullptr, {"--file-selection", "--title=Choose Folder", "--directory", "--filename=/home/u/"}},
        {"", "", {"--file-selection", "--title=Choose Folder", "--directory"}},
    };
    for (const auto& c : cases) {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, "/home/u/chosen folder\n");
        std::string path = c.start;
        ASSERT_TRUE(FileSystem::folderOpen(path, c.prompt));
        EXPECT_EQ(path, "/home/u/chosen folder");
        EXPECT_EQ(programs.arguments("zenity"), c.arguments);
    }
}

TEST_F(FileSystemTest, PanelsWithoutZenityAreCancelled)
{
    FakePrograms noPrograms;
    LogRecorder log;
    Strings paths;
    std::string path = "kept";
    EXPECT_FALSE(FileSystem::fileOpen(paths, FileType::ANY, true));
    EXPECT_FALSE(FileSystem::fileSave(path, FileType::ANY, nullptr));
    EXPECT_FALSE(FileSystem::folderOpen(path, nullptr));
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(log.lines(), Strings(3, "could not start zenity: No such file or directory"));
}
