/*
 * Checks the application object over its whole life. Boot makes the user folder and the log and
 * takes a scene from the command line. Init, run through the editor harness, starts the clock, the
 * GUI, the shader cache and the editor, then opens that scene or explains in a box why it cannot.
 * Update ticks the clock and follows window resizes, draw covers the window and places each
 * panel's text inside it, and close ends the process. The boot tests build their own argument
 * arrays, while the rest call the harness's start, which the scene tests call again with
 * arguments.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL_video.h>
#include <sys/stat.h>

#include "corvane/editor/app/Corvane.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/MainMenu.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/TabSelector.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/resource/ShaderCompilerCache.h"
#include "corvane/platform/services/WindowSystem.h"
#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "support/EditorHarnessTest.h"
#include "support/GLTestEnvironment.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "support/TextRunRecorder.h"

using corvane_test::GLTestEnvironment;
using corvane_test::EditorHarness;
using vesk::Corvane;

namespace {

using corvane_test::pathExists;

// A window of a given size that does nothing else.
class FakeWindow final : public vesk::GraphicsWindow
{
public:
    // Starts at the given size and reports a zero position, a point-to-pixel factor of 1 and no
    // progress window, so draw sees only the size.
    FakeWindow(int width, int height) : mWidth(width), mHeight(height) {}

    int getPositionX() override { return 0; }
    int getPositionY() override { return 0; }
    int getWidth() override { return mWidth; }
    int getHeight() override { return mHeight; }
    int getPointToPixelMultiplier() override { return 1; }
    void setTitle(const char*) override {}
    void minimize() override {}
    void maximize(bool) override {}
    void restore(bool) override {}
    bool newlyFocused() override { return false; }
    // Position and the last flag are dropped; only the size is kept, so getWidth and getHeight
    // follow a resize made through this call.
    void setDimensions(int, int, int width, int height, bool) override
    {
        mWidth = width;
        mHeight = height;
    }
    void setVsync(bool) override {}
    vesk::ProgressWindow* createProgressWindow(const char*) override { return nullptr; }
    // The identifier the device code reads; it is the same one the shader cache folder is named
    // from in the harness tests below.
    const char* getDeviceIdentifier() override { return "OpenGL"; }

private:
    int mWidth;
    int mHeight;
};

// Reads the whole file as text through the stream buffer, so line ends and a missing final newline
// come back exactly as written; the log test compares that text whole.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(Corvane, BootMakesTheUserFolderAndLogsThere)
{
    // The user folder is expected under XDG_DATA_HOME, with the program's own folder name
    // appended.
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/Veskarin Corvane";
    char program[] = "corvane";
    char* arguments[] = {program, nullptr};
    Corvane corvane;
    // argc counts only the program name; the null entry after it ends the array the way a real
    // argv does.
    corvane.boot(1, arguments);
    EXPECT_TRUE(pathExists(folder));
    // Whole-text equality: boot writes exactly one line, the name-and-build line, and any further
    // log line fails the test.
    EXPECT_EQ(fileText(folder + "/log.txt"), "Veskarin Corvane 2.04 (build 2041)\n");
    // With no argument but the program, no scene is remembered.
    EXPECT_EQ(corvane.getSceneToLoad(), "");
}

TEST(Corvane, WithoutAUserFolderItLogsToStandardOutputOnly)
{
    // With both variables gone there is no place to derive a user folder from.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // Whether a root log was already there is read first, so the check below asserts only that
    // boot made none, not that none exists.
    const bool rootLogBefore = pathExists("/log.txt");
    corvane_test::LogRecorder recorder;
    char program[] = "corvane";
    char* arguments[] = {program, nullptr};
    Corvane corvane;
    corvane.boot(1, arguments);
    // The name-and-build line still reaches the log recorder, which reads standard output.
    EXPECT_TRUE(recorder.contains("Veskarin Corvane 2.04 (build 2041)"));
    EXPECT_EQ(pathExists("/log.txt"), rootLogBefore);
}

TEST(Corvane, BootRemembersTheFirstSceneArgument)
{
    // One argument vector and the scene boot is expected to keep from it; an empty scene means
    // none.
    struct SceneCase {
        std::vector<std::string> arguments;
        std::string scene;
    };
    // The rule the rows pin down: the first argument, the program path included, whose name ends
    // in ".cvscene" in any letter case. "scene.cvscene.bak" does not end so, while a bare
    // ".cvscene" does, and "-v" is passed over.
    const SceneCase cases[] = {
        {{"corvane"}, ""},
        {{"corvane", "notes.txt", "lamp.obj"}, ""},
        {{"corvane", "a.cvscene", "b.cvscene"}, "a.cvscene"},
        // A backslash is a character of a name.
        {{"corvane", "-v", "C:\\scenes\\Desk.CVSCENE"}, "C:\\scenes\\Desk.CVSCENE"},
        {{"corvane", "/w/bs\\dir/back\\slash.cvscene"}, "/w/bs\\dir/back\\slash.cvscene"},
        {{"/opt/odd.cvscene", "b.cvscene"}, "/opt/odd.cvscene"}, // the program path counts too
        {{"corvane", "scene.cvscene.bak", ".cvscene"}, ".cvscene"},
    };
    for (const SceneCase& entry : cases) {
        std::vector<char*> arguments;
        // boot takes char*, so the strings are copied into mutable storage whose data() pointers
        // stay valid while boot runs; the copies vector must outlive the call.
        std::vector<std::string> copies = entry.arguments;
        for (std::string& argument : copies)
            arguments.push_back(argument.data());
        Corvane corvane;
        // Unlike the tests above, no null entry ends this array, so boot is held to argc.
        corvane.boot(static_cast<int>(arguments.size()), arguments.data());
        EXPECT_EQ(corvane.getSceneToLoad(), entry.scene);
    }
}

// The harness fixture: start() builds a window, the application object and an editor, and later
// calls replace the earlier harness.
class CorvaneTest : public corvane_test::EditorHarnessTest
{
};

TEST_F(CorvaneTest, InitStartsTheClockTheGUIAndTheEditor)
{
    EditorHarness& harness = start();
    // Init makes the editor the GUI's root control.
    EXPECT_EQ(vesk::GUI::getRoot().get(), harness.corvane().getEditor());
    // The shader cache folder sits under the user folder's cache folder, and init creates it on
    // disk as well as naming it.
    EXPECT_EQ(vesk::ShaderCompilerCache::getCacheDirectory(), harness.userFolder() + "/cache/OpenGL_r0");
    EXPECT_TRUE(pathExists(harness.userFolder() + "/cache/OpenGL_r0"));
    // Before any frame, the editor already spans the whole harness window.
    const vesk::GUIRect& bounds = harness.editor().getBounds();
    EXPECT_EQ(bounds.getWidth(), EditorHarness::sWidth);
    EXPECT_EQ(bounds.getHeight(), EditorHarness::sHeight);
    harness.frame();
    // After one harness frame, the clock's step equals the driver's frame length and its time
    // equals the driver's clock.
    EXPECT_FLOAT_EQ(vesk::AppClock::Step, float(corvane_test::GUIFrameDriver::sFrameSeconds));
    EXPECT_DOUBLE_EQ(vesk::AppClock::Current, corvane_test::GUIFrameDriver::now());
    vesk::ShaderCompilerCache::buildListing(nullptr);
}

// The time the stubbed source reports, which the test sets by hand between calls.
double sNow = 0.0;
// A time source for AppClock that returns sNow, so a test decides each frame's time exactly.
double stubTime()
{
    return sNow;
}

TEST_F(CorvaneTest, UpdateTicksTheClockUnclamped)
{
    EditorHarness& harness = start();
    // The stub is installed after start so the harness's own frames are not timed by it; init then
    // reads 100 as the starting time.
    vesk::AppClock::setTimeSource(stubTime);
    sNow = 100.0;
    vesk::AppClock::init();
    vesk::Input input;
    // A frame of three seconds is not clamped.
    sNow = 103.0;
    // One update reads the source once: from 100 to 103 gives a step of 3 and a current time of
    // 103.
    harness.corvane().update(harness.window(), input);
    EXPECT_DOUBLE_EQ(vesk::AppClock::Current, 103.0);
    EXPECT_FLOAT_EQ(vesk::AppClock::Step, 3.0f);
    // The clock's source is global, so it is put back before the next test.
    vesk::AppClock::setTimeSource(nullptr);
}

TEST_F(CorvaneTest, InitOpensTheSceneOfTheArgumentsOnce)
{
    corvane_test::TempFolder folder;
    const std::string scene = folder.file("desk.cvscene");
    {
        EditorHarness& first = start();
        ASSERT_TRUE(first.editor().writeScene(scene.c_str()));
    }
    // "-v" comes before the scene to show that a non-scene argument ahead of it does not stop it
    // from opening.
    EditorHarness& harness = start({"-v", scene});
    // The title carries only the file name, not its folders.
    EXPECT_EQ(harness.window().title(), "Veskarin Corvane 2.04  |  desk.cvscene");
    EXPECT_EQ(harness.editor().mScene->mPath, scene);
    // Once init has opened the scene, the pending name is cleared, so the scene is opened once.
    EXPECT_EQ(harness.corvane().getSceneToLoad(), "");
    // A freshly opened scene counts no changes.
    EXPECT_EQ(harness.editor().mChangeCount, 0);
}

TEST_F(CorvaneTest, ASceneOfTheArgumentsThatCannotBeOpenedLeavesTheDefaultSceneAndSaysWhy)
{
    corvane_test::TempFolder folder;
    const std::string missing = folder.file("gone.cvscene");
    // The box comes up during init, so its answer has to be queued before start.
    EditorHarness::answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    EditorHarness& harness = start({missing});
    // One box, with the path in quotes and the system's reason for a missing file.
    EXPECT_EQ(harness.boxes(),
              std::vector<std::string>{corvane_test::recordedBox("Scene Not Opened",
                                                                 "The scene could not be opened from \"" + missing +
                                                                     "\": No such file or directory.")});
    // No path is taken from the failed open: the scene in place is the default, unnamed one.
    EXPECT_EQ(harness.editor().mScene->mPath, "");
    EXPECT_EQ(harness.window().title(), "Veskarin Corvane 2.04");
    EXPECT_NE(harness.editor().mScene->mMainCamera, nullptr) << "the default scene is open";
}

// A file on the command line that is not a scene (a model, or a name that
// only holds the scene's extension, before or after a scene) is not opened:
// a box names it and says how a model comes in, and a scene named beside it
// still opens. A folder, with or without a closing slash and whatever its
// name, is named as a folder.
TEST_F(CorvaneTest, AFileOfTheArgumentsThatIsNotASceneSaysHowToBringAModelIn)
{
    corvane_test::TempFolder folder;
    const std::string scene = folder.file("desk.cvscene");
    {
        EditorHarness& first = start();
        ASSERT_TRUE(first.editor().writeScene(scene.c_str()));
    }
    const std::string duck = folder.file("my duck.dae");
    // "old.cvscene" is made as a folder, so a name with the scene extension that is a folder is
    // reported as a folder, not opened.
    for (const char* name : {"a_folder", "old.cvscene"})
        ASSERT_EQ(mkdir(folder.file(name).c_str(), 0755), 0) << name;
    // The log line follows the path; the box says the same thing in a full sentence, so each row
    // carries both texts.
    const std::string model = "is not a scene file; a model is brought in with File > Import Mesh";
    const std::string modelReason = "it is not a scene file. To bring a model into the scene, use File > Import Mesh";
    const std::string inFolder = "is a folder, not a scene file";
    const std::string folderReason = "it is a folder, not a scene file";
    // The logged and reason members are references to the four strings above, which outlive the
    // table.
    const struct
    {
        std::vector<std::string> arguments;
        std::string named;
        std::string opened;
        const std::string& logged;
        const std::string& reason;
    } cases[] = {
        {{duck}, duck, "", model, modelReason},
        {{folder.file("desk.cvscene.bak"), scene}, folder.file("desk.cvscene.bak"), scene, model, modelReason},
        {{scene, duck}, duck, scene, model, modelReason},
        {{folder.file("a_folder/")}, folder.file("a_folder/"), "", inFolder, folderReason},
        {{folder.file("a_folder"), scene}, folder.file("a_folder"), scene, inFolder, folderReason},
        {{folder.file("old.cvscene")}, folder.file("old.cvscene"), "", inFolder, folderReason},
        {{folder.file("old.cvscene/"), scene}, folder.file("old.cvscene/"), scene, inFolder, folderReason},
    };
    for (const auto& c : cases) {
        // The answer is for the next editor's box.
        mHarness.reset();
        EditorHarness::answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        // Each row starts a new editor with its own arguments, so init sees them as a real command
        // line.
        EditorHarness& harness = start(c.arguments);
        EXPECT_EQ(harness.boxes(),
                  std::vector<std::string>{corvane_test::recordedBox(
                      "Scene Not Opened", "The scene could not be opened from \"" + c.named + "\": " + c.reason + ".")})
            << c.named;
        // The log names the path followed by its phrase, e.g. ".../my duck.dae is not a scene
        // file; …".
        EXPECT_TRUE(harness.log().contains(c.named + " " + c.logged)) << c.named;
        // Where a scene follows the refused file, that scene is still opened, so a refusal stops
        // only its own argument.
        EXPECT_EQ(harness.editor().mScene->mPath, c.opened) << c.named;
        // The default scene stays open either way.
        EXPECT_NE(harness.editor().mScene->mMainCamera, nullptr) << c.named;
    }
}

TEST_F(CorvaneTest, UpdateFollowsAOnePointResize)
{
    EditorHarness& harness = start();
    // 1281x800 differs from the harness window by one point of width, then one point of height,
    // then a large step, so every change, however small, is followed.
    const int sizes[][2] = {{1281, 800}, {1281, 799}, {640, 480}};
    for (const auto& size : sizes) {
        // The size is set on the SDL window itself; the next frame has to read it from there.
        SDL_SetWindowSize(GLTestEnvironment::window(), size[0], size[1]);
        harness.frame();
        const vesk::GUIRect& bounds = harness.editor().getBounds();
        EXPECT_EQ(bounds.getWidth(), size[0]);
        EXPECT_EQ(bounds.getHeight(), size[1]);
    }
}

// Red where a draw left the frame alone, in the harness's B, G, R, A order.
constexpr std::array<uint8_t, 4> sUntouched = {0, 0, 255, 255};

// Clears the frame to opaque red, which reads back as sUntouched, so any pixel still red
// afterwards was not drawn by the code under test.
void fillUntouched()
{
    cpr::Render::setClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR);
}

TEST_F(CorvaneTest, DrawClearsTheWindowAndDrawsTheInterface)
{
    EditorHarness& harness = start();
    harness.frame();
    // The frame before leaves drawn pixels, so the red clear here is what the checks measure
    // against.
    fillUntouched();
    const corvane_test::TextRunRecorder text;
    // The text recorder is alive during draw, so it captures every text run the panels emit in
    // this call.
    harness.corvane().draw(harness.window());
    // Nothing of the frame before is left, corner to corner.
    for (const auto& point : {std::array<int, 2>{0, 0}, {EditorHarness::sWidth - 1, 0}, {0, EditorHarness::sHeight - 1},
                              {EditorHarness::sWidth - 1, EditorHarness::sHeight - 1},
                              {EditorHarness::sWidth / 2, EditorHarness::sHeight / 2}})
        EXPECT_NE(harness.pixel(point[0], point[1]), sUntouched) << point[0] << ", " << point[1];
    // The middle of the window is the viewport's, whose view is opaque.
    EXPECT_EQ(harness.pixel(EditorHarness::sWidth / 2, EditorHarness::sHeight / 2)[3], 255);
    // The panels' own texts, each inside its panel: the tabs under the menu
    // at the top of the left column, the menu bar's titles.
    const vesk::Editor& editor = harness.editor();
    // Each expected text names the panel that must contain it.
    const struct {
        const char* text;
        const vesk::Control* panel;
    } shown[] = {{"Scene", editor.mTabSelector}, {"Render", editor.mTabSelector}, {"File", editor.mMainMenu}};
    for (const auto& entry : shown) {
        const corvane_test::TextRunRecorder::Run* run = text.find(entry.text);
        ASSERT_NE(run, nullptr) << entry.text;
        float x = 0.0f;
        float y = 0.0f;
        // makeWorldSpace turns the panel's local origin (0,0) into window coordinates, and the
        // panel's bounds give its width and height from there.
        entry.panel->makeWorldSpace(x, y);
        const vesk::GUIRect& bounds = entry.panel->getBounds();
        // The whole extent of the run must lie inside the panel's rectangle in window coordinates.
        EXPECT_TRUE(run->extent.getX0() >= x && run->extent.getX1() <= x + bounds.getWidth() &&
                    run->extent.getY0() >= y && run->extent.getY1() <= y + bounds.getHeight())
            << entry.text;
    }
    // Points map to the window and the model stack is left active.
    const float* projection = cpr::Mat::getProjection();
    // For an orthographic projection over the window, element 0 is 2/width and element 5 is
    // 2/height; with a 1280-wide window element 0 is 0.0015625.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / EditorHarness::sWidth);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / EditorHarness::sHeight);
    // Draw leaves the model matrix stack selected for whatever draws next.
    EXPECT_EQ(cpr::Mat::getMode(), cpr::Mat::MODE_MODEL);
}

TEST_F(CorvaneTest, AWindowWithoutAreaIsNotDrawn)
{
    EditorHarness& harness = start();
    harness.frame();
    fillUntouched();
    // Zero width with a non-zero height is enough for draw to do nothing.
    FakeWindow empty(0, 96);
    harness.corvane().draw(empty);
    // Both a corner and the centre are still red, so not even a clear happened.
    for (const auto& point : {std::array<int, 2>{0, 0}, {EditorHarness::sWidth / 2, EditorHarness::sHeight / 2}})
        EXPECT_EQ(harness.pixel(point[0], point[1]), sUntouched) << point[0] << ", " << point[1];
}

TEST_F(CorvaneTest, ClosingTheWindowEndsTheProcessAtOnce)
{
    EditorHarness& harness = start();
    // close reports true to say the window may close.
    EXPECT_TRUE(harness.corvane().close(harness.window()));
    // The harness records one exit, with status 0.
    EXPECT_EQ(EditorHarness::exits(), std::vector<int>{0});
}
