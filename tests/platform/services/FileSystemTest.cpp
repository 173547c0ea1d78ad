/*
 * Checks FileSystem's calls that hand work to outside programs: launchFile and launchURL start
 * xdg-open, while fileOpen, fileSave and folderOpen run zenity through a file panel. FakePrograms
 * records each program's arguments and output, LogRecorder catches log lines, and temporary
 * folders give real files for the save checks. A save panel may ask before replacing a file
 * through WindowSystem's message box, which the tests answer with answerDialog. PanelFolder and
 * setProjectDirectory decide where each panel starts, and one test walks through several panels to
 * check that each choice moves the next start.
 */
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
#include "corvane/platform/services/PanelFolder.h"
#include "corvane/platform/services/WindowSystem.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

using corvane_test::FakePrograms;
using corvane_test::LogRecorder;
using corvane_test::TempFolder;
using corvane_test::WorkingFolder;
using corvane_test::writeWholeFile;
using vesk::FileSystem;
using vesk::FileType;
using vesk::WindowSystem;

namespace {

using Strings = std::vector<std::string>;

using FileSystemTest = testing::Test;

// The button answerDialog reports, set by each row of the replace test before fileSave runs.
int sDialogAnswer = WindowSystem::DIALOG_RESULT_AFFIRMATIVE;
// Text of the last box shown, kept so the test can check its wording.
std::string sDialogMessage;
// Stands in for the message box. It records the text, picks the button from sDialogAnswer, and
// returns 0, the value SDL_ShowMessageBox gives on success.
int answerDialog(const SDL_MessageBoxData* data, int* buttonId)
{
    sDialogMessage = data->message;
    *buttonId = sDialogAnswer;
    return 0;
}

} // namespace

// launchFile passes exactly one argument to xdg-open. A relative path is made absolute against
// getAppDirectory rather than the working folder set here, so names starting with '-' reach
// xdg-open as paths and not as options. Without xdg-open it logs the failure and returns false;
// null and empty paths also return false.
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
        // waitForRun makes sure the recorded run exists before its arguments are compared.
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

// Only http or https addresses, in either case, with a host after "//" and no space or newline are
// handed on unchanged. Each refused address returns false and writes exactly one log line; a
// leading '-', an empty host, a single slash and other schemes are all refused.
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

// fileOpen appends to the list it is given rather than replacing it. With multiple selection it
// adds --multiple and a newline separator, and MODEL_ALL becomes one "Supported Files" filter
// holding every model pattern.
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

    // A second recorder for the same name is added; arguments then reflect the second run. ANY
    // with single selection adds no filter, no --multiple and no --separator.
    programs.addRecorder("zenity", 0, "/home/u/any\n");
    paths.clear();
    ASSERT_TRUE(FileSystem::fileOpen(paths, FileType::ANY, false));
    EXPECT_EQ(paths, Strings{"/home/u/any"});
    EXPECT_EQ(programs.arguments("zenity"), (Strings{"--file-selection", "--title=Open"}));
}

// Status 1 cancels each kind of panel, and the list and path passed in stay as they were. Ctrl is
// marked held on the Input given to ModalScope beforehand, so the final check shows whether
// running a panel left it down.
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
    // The local Input is detached from ModalScope before it goes out of scope.
    vesk::ModalScope::setInput(nullptr);
    EXPECT_EQ(paths, Strings{"kept"});
    EXPECT_EQ(path, "kept");
    // The panel held the events: Ctrl is not left stuck down.
    EXPECT_FALSE(input.keys[vesk::Input::KEY_CTRL].down);
}

// A name without an extension from the list gets the list's first one, so "shot" under IMAGE_ALL
// becomes "shot.tga". An extension from the list is kept in any case. An unknown extension gets
// the first one added after it ("shot.txt.tga"), and ANY adds nothing. A null suggested name is
// accepted.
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

// The suggestion "../../etc/.-Bricks Wall.cvmat" is offered as "Bricks Wall.cvmat". Save panels
// also pass --save and --confirm-overwrite.
TEST_F(FileSystemTest, SavePanelOffersOnlyAPlainSuggestedName)
{
    FakePrograms programs;
    programs.addRecorder("zenity", 0, "/home/u/Bricks Wall.cvmat\n");
    std::string path;
    ASSERT_TRUE(FileSystem::fileSave(path, FileType::TYPE_CVMAT, "../../etc/.-Bricks Wall.cvmat"));
    EXPECT_EQ(path, "/home/u/Bricks Wall.cvmat");
    EXPECT_EQ(programs.arguments("zenity"),
              (Strings{"--file-selection", "--title=Save", "--save", "--confirm-overwrite",
                       "--file-filter=Corvane Material | *.[cC][vV][mM][aA][tT]", "--filename=Bricks Wall.cvmat"}));
}

// The panel returned "scene", and the added extension turns it into a file that already exists.
// fileSave then asks again through the message box, quoting the plain file name. Only the
// affirmative answer saves; the negative and cancel answers return false and leave path as "kept".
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
    // Removes answerDialog so later tests do not reach it.
    WindowSystem::setMessageBoxHandler(nullptr);
}

// folderOpen adds --directory and uses the incoming path as its start, adding a '/' when one is
// missing. An empty start passes no --filename, and a null or empty prompt falls back to "Choose
// Folder". The chosen folder replaces path.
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

// Each file panel opens where PanelFolder says, a save panel's suggested
// name in that folder; what the user chooses in any panel is where the next
// opens when no scene is open.
TEST_F(FileSystemTest, PanelsOpenWhereTheUserWorksAndFollowTheirChoices)
{
    TempFolder temp;
    // "bs\\dir" has a backslash in its name, which must stay part of the folder name in the later
    // --filename.
    for (const char* folder : {"start", "chosen", "bs\\dir", "picked", "scene"})
        ASSERT_EQ(mkdir(temp.file(folder).c_str(), 0755), 0) << folder;
    vesk::PanelFolder::setStartFolder(temp.file("start"));
    FakePrograms programs;
    Strings paths;
    std::string path;
    programs.addRecorder("zenity", 0, temp.file("chosen/duck.obj") + "\n");
    ASSERT_TRUE(FileSystem::fileOpen(paths, FileType::MODEL_ALL, false));
    // The first panel starts in PanelFolder's start folder; choosing chosen/duck.obj makes
    // "chosen" the next start.
    EXPECT_EQ(programs.arguments("zenity").back(), "--filename=" + temp.file("start") + "/");
    programs.addRecorder("zenity", 0, temp.file("bs\\dir/Bricks.cvmat") + "\n");
    ASSERT_TRUE(FileSystem::fileSave(path, FileType::TYPE_CVMAT, "Bricks.cvmat"));
    // The save suggestion is joined to the folder of the previous choice, and choosing a file in
    // "bs\\dir" moves the next start there.
    EXPECT_EQ(programs.arguments("zenity").back(), "--filename=" + temp.file("chosen") + "/Bricks.cvmat");
    programs.addRecorder("zenity", 0, temp.file("picked") + "\n");
    path.clear();
    ASSERT_TRUE(FileSystem::folderOpen(path, nullptr));
    EXPECT_EQ(programs.arguments("zenity").back(), "--filename=" + temp.file("bs\\dir") + "/");
    programs.addRecorder("zenity", 1);
    EXPECT_FALSE(FileSystem::fileOpen(paths, FileType::ANY, false));
    // The folder picked in the folder panel is itself where the next panel starts.
    EXPECT_EQ(programs.arguments("zenity").back(), "--filename=" + temp.file("picked") + "/");
    // The open scene's folder comes first.
    FileSystem::setProjectDirectory(temp.file("scene").c_str());
    EXPECT_FALSE(FileSystem::fileSave(path, FileType::TYPE_CVSCENE, nullptr));
    EXPECT_EQ(programs.arguments("zenity").back(), "--filename=" + temp.file("scene") + "/");
}

// Each of the three panels logs the start failure once and returns false, leaving what it was
// given untouched.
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
