#include "corvane/editor/app/Editor.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <utility>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "corvane/editor/app/AnimationWindow.h"
#include "corvane/editor/widgets/AboutWindow.h"
#include "corvane/editor/app/CaptureWindow.h"
#include "corvane/editor/services/EditorCapture.h"
#include "corvane/editor/history/History.h"
#include "corvane/editor/app/MainMenu.h"
#include "corvane/editor/history/HistoryState.h"
#include "corvane/editor/app/MaterialWindow.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/app/PerfWindow.h"
#include "corvane/editor/widgets/PreferencesWindow.h"
#include "corvane/editor/app/RenderWindow.h"
#include "corvane/editor/app/SkyBoxBrowser.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/TabSelector.h"
#include "corvane/gui/TextBox.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Utf8.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/platform/services/FileSystem.h"
#include "support/CrashingModels.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/render/Oculus.h"
#include "corvane/render/OculusDevice.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/FBXReader.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/objects/ModelReaderProcess.h"
#include "corvane/scene/objects/ReaderReply.h"
#include "corvane/scene/objects/ReaderReplyWriter.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/TransformHandle.h"
#include "cpr/src/Mat.h"
#include "editor/history/HistoryFixtures.h"
#include "support/AddressSpaceLimit.h"
#include "support/DriverRefusal.h"
#include "support/ControlSearch.h"
#include "support/DeviceRoom.h"
#include "support/EditorHarnessTest.h"
#include "support/FakeHeadset.h"
#include "support/FakePrograms.h"
#include "support/FileSizeLimit.h"
#include "support/GLCallRecorder.h"
#include "support/GUITest.h"
#include "support/ImageFiles.h"
#include "support/InstalledAddressSpace.h"
#include "support/MeshListRefusal.h"
#include "support/MessageBoxRecorder.h"
#include "support/RepeatedText.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/TextRunRecorder.h"

using corvane_test::EditorHarness;
using corvane_test::readWholeFile;
using corvane_test::writeWholeFile;
using vesk::Editor;
using vesk::GUIRect;

namespace {

// A place a file cannot be written to, and the system's reason.
struct WriteFailure {
    // Words for SCOPED_TRACE that describe the failure.
    const char* how;
    // The path written to: a scene file or a capture folder.
    std::string place;
    rlim_t limit; // a full disk past these bytes; 0: none
    // The system's error text the box must quote.
    const char* reason;
};

// Adds helpers on top of the harness fixture; each test still calls start() first, and the helpers
// reach the harness through mHarness.
class EditorTest : public corvane_test::EditorHarnessTest
{
protected:
    // A key press and release that no control takes: the end of a gesture.
    void endGesture()
    {
        // F12 goes through the driver with a frame after the press and another after the release,
        // so the editor sees input go idle and takes its snapshot.
        mHarness->driver().keyDown(SDLK_F12);
        mHarness->frame();
        mHarness->driver().keyUp(SDLK_F12);
        mHarness->frame();
    }

    // A disk that is full past the given bytes while the result lives; none for 0.
    static std::unique_ptr<corvane_test::FileSizeLimit> fullDisk(rlim_t bytes)
    {
        // A null pointer for 0 lets a table row without a full disk use the same scoped code: the
        // limit, if any, lasts only while the pointer lives.
        return bytes ? std::make_unique<corvane_test::FileSizeLimit>(bytes) : nullptr;
    }

    // The driver says it ran out of memory, and a frame reads it.
    void runTheDriverOut()
    {
        // Refuses one bind, starting from the first one after it is set, with an out-of-memory
        // result; the bind of the throwaway buffer below takes it.
        const corvane_test::DriverRefusal refusal(corvane_test::DriverRefusal::STEP_BIND, 0,
                                                  corvane_test::DriverRefusal::sOutOfMemory, 1);
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glDeleteBuffers(1, &name);
        // The frame runs while the refusal is still in scope, and that is when the editor sees the
        // driver's error.
        mHarness->frame();
    }

    // A change to the scene that its file shows.
    void edit(const char* name) { mHarness->editor().mScene->mMainCamera->mName = name; }

    // A triangle as a Wavefront file.
    std::string writeModel(const std::string& name, float offset)
    {
        // E.g. offset 2 gives "v 2.000000 0 0", "v 2.000000 1 0", "v 2.000000 0 1": a triangle in
        // the plane x = offset. The file name without its extension becomes the object's name, as
        // findObjectByName("kept") shows.
        const std::string path = mFolder.file(name);
        const std::string x = std::to_string(offset);
        writeWholeFile(path, "v " + x + " 0 0\nv " + x + " 1 0\nv " + x + " 0 1\nf 1 2 3\n");
        return path;
    }

    // A history whose snapshots come out unreadable (mJunkBlocks) while
    // mJunk is set.
    void useJunkHistory()
    {
        // The junk snapshot is one block holding "junk"; changing the payload later makes a second
        // junk state that differs from the first.
        mJunkBlocks.payloads = {"junk"};
        const vesk::History::Writer junkWriter = mJunkBlocks.writer();
        const vesk::Scene* scene = mHarness->editor().mScene.get();
        // The writer decides per snapshot, at the time it is taken, whether to store junk or the
        // scene it captured here; a History set up this way replaces the editor's own.
        mHarness->editor().mHistory = new vesk::History(
            [this, junkWriter, scene](vesk::Serializer& out) { return mJunk ? junkWriter(out) : scene->write(out); });
    }

    // Scratch folder for scene, model and capture files; its files go away with the fixture.
    corvane_test::TempFolder mFolder;
    // When true, snapshots are stored as mJunkBlocks instead of the scene.
    bool mJunk = false;
    corvane_test::TestBlocks mJunkBlocks;
};

// Compares all four edges of a rectangle, with what naming it in the failure message.
void expectRect(const GUIRect& rect, float x0, float y0, float x1, float y1, const char* what)
{
    EXPECT_FLOAT_EQ(rect.getX0(), x0) << what;
    EXPECT_FLOAT_EQ(rect.getY0(), y0) << what;
    EXPECT_FLOAT_EQ(rect.getX1(), x1) << what;
    EXPECT_FLOAT_EQ(rect.getY1(), y1) << what;
}

TEST_F(EditorTest, ChildrenInTheirOrder)
{
    Editor& editor = start().editor();
    const vesk::Control* expected[] = {editor.mViewport,      editor.mTabSelector,   editor.mOutlineWindow,
                                       editor.mRenderWindow,  editor.mAnimationWindow, editor.mMaterialWindow,
                                       editor.mMainMenu,      editor.mSkyBoxBrowser, editor.mPreferencesWindow,
                                       editor.mCaptureWindow, editor.mPerfWindow};
    // Eleven children, in this exact order; drawing and input follow child order, so a reordering
    // fails here.
    ASSERT_EQ(editor.getChildCount(), std::size(expected));
    for (uint32_t i = 0; i < editor.getChildCount(); ++i)
        EXPECT_EQ(editor.getChild(i).get(), expected[i]) << i;
    const struct {
        const vesk::Control* control;
        bool hidden;
    } visibility[] = {
        {editor.mOutlineWindow, false}, {editor.mRenderWindow, true},      {editor.mAnimationWindow, true},
        {editor.mSkyBoxBrowser, true},  {editor.mPreferencesWindow, true}, {editor.mCaptureWindow, true},
        {editor.mPerfWindow, true},
    };
    for (const auto& entry : visibility)
        EXPECT_EQ(entry.control->getHidden(), entry.hidden);
    // The performance window's starting corner.
    EXPECT_FLOAT_EQ(editor.mPerfWindow->getBounds().getX0(), 304.0f);
    EXPECT_FLOAT_EQ(editor.mPerfWindow->getBounds().getY0(), 4.0f);
    // The shared windows lie over the viewport's own children.
    const uint32_t count = editor.mViewport->getChildCount();
    ASSERT_GE(count, 3u);
    // The picker window is the third child from the end of the viewport's list, so the shared
    // windows are added after the viewport's own children.
    EXPECT_EQ(editor.mViewport->getChild(count - 3).get(), vesk::ColorPicker::allocPickerWindow().get());
    // Tabs: a selection shows its panel alone; one out of range changes nothing.
    const int tabs[] = {2, 7, -1, 1};
    const int shown[] = {2, 2, 2, 1};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        editor.selectTab(tabs[i]);
        for (int panel = 0; panel < 3; ++panel)
            EXPECT_EQ(editor.mTabPanels[panel]->getHidden(), panel != shown[i]) << tabs[i];
    }
}

TEST_F(EditorTest, LayoutWithTheInterfaceShownAndHidden)
{
    Editor& editor = start().editor();
    const float menu = editor.mMainMenu->getBounds().getHeight();
    const float tabs = editor.mTabSelector->getBounds().getHeight();
    ASSERT_GT(menu, 0.0f);
    ASSERT_GT(tabs, 0.0f);
    // y grows upward: the menu spans from 800 minus its height up to 800, the tabs sit under it,
    // and the panels fill from 0 up to panelTop.
    const float panelTop = 800.0f - menu - tabs;
    const struct {
        bool hidden;
        float left;
        float right;
    } cases[] = {{false, 0.0f, 980.0f}, {true, -300.0f, 1280.0f}};
    for (const auto& entry : cases) {
        // toggleUI flips the state, so it is called only when the state differs from the row.
        if (editor.mUIHidden != entry.hidden)
            editor.toggleUI();
        const float l = entry.left;
        expectRect(editor.mMainMenu->getBounds(), l, 800.0f - menu, l + 300.0f, 800.0f, "main menu");
        expectRect(editor.mTabSelector->getBounds(), l, panelTop, l + 300.0f, 800.0f - menu, "tab selector");
        for (const auto& panel : editor.mTabPanels)
            expectRect(panel->getBounds(), l, 0.0f, l + 300.0f, panelTop, "tab panel");
        expectRect(editor.mMaterialWindow->getBounds(), entry.right, 0.0f, entry.right + 300.0f, 800.0f, "material");
        expectRect(editor.mViewport->getBounds(), l + 300.0f, 0.0f, entry.right, 800.0f, "viewport");
    }
}

TEST_F(EditorTest, SpaceTogglesTheInterfaceUnlessAnotherKeyIsHeld)
{
    EditorHarness& harness = start();
    // Keys reach the editor through the focused viewport.
    harness.driver().press(0, 640, 400);
    harness.frame();
    harness.driver().release(0, 640, 400);
    harness.frame();
    const struct {
        SDL_Keycode held;
        uint16_t modifiers;
        bool toggles;
    } cases[] = {
        {SDLK_UNKNOWN, 0, true},
        {SDLK_a, 0, false},
        {SDLK_UNKNOWN, KMOD_LCTRL, false},
        {SDLK_UNKNOWN, KMOD_LSHIFT, false},
    };
    // Space alone toggles; with another key or Ctrl or Shift held it does not, so shortcuts that
    // include Space are not taken for the toggle.
    for (const auto& entry : cases) {
        const bool before = harness.editor().mUIHidden;
        // Modifiers are held before Space is pressed and let go only after its frame.
        harness.driver().holdModifiers(entry.modifiers);
        if (entry.held != SDLK_UNKNOWN)
            harness.driver().keyDown(entry.held);
        harness.frame();
        harness.driver().keyDown(SDLK_SPACE);
        harness.frame();
        harness.driver().keyUp(SDLK_SPACE);
        if (entry.held != SDLK_UNKNOWN)
            harness.driver().keyUp(entry.held);
        harness.driver().holdModifiers(0);
        harness.frame();
        // The state has to differ from before exactly when the row says it toggles.
        EXPECT_EQ(harness.editor().mUIHidden, before != entry.toggles) << entry.held << " " << entry.modifiers;
    }
    // The menu's command toggles whatever is held.
    const bool before = harness.editor().mUIHidden;
    harness.editor().toggleUI();
    EXPECT_NE(harness.editor().mUIHidden, before);
}

TEST_F(EditorTest, TitleStrings)
{
    EditorHarness& harness = start();
    const struct {
        const char* subtitle;
        const char* title;
    } cases[] = {
        {nullptr, "Veskarin Corvane 2.04"},
        {"", "Veskarin Corvane 2.04"},
        {"desk.cvscene", "Veskarin Corvane 2.04  |  desk.cvscene"},
        {"a b.cvscene", "Veskarin Corvane 2.04  |  a b.cvscene"},
    };
    for (const auto& entry : cases) {
        // A null subtitle and an empty one both give the bare title; otherwise two blanks, a bar
        // and two blanks come before it.
        harness.editor().setSubtitle(entry.subtitle);
        EXPECT_EQ(harness.window().title(), entry.title);
    }
    // Saving and loading name the file without its folders; a new scene
    // has none.
    const std::string path = mFolder.file("my scene.cvscene");
    // A successful save sets the title to the file's name without its folders.
    ASSERT_TRUE(harness.editor().writeScene(path.c_str()));
    EXPECT_EQ(harness.window().title(), "Veskarin Corvane 2.04  |  my scene.cvscene");
    // A new scene has no file, so the title goes back to the bare one.
    harness.editor().newScene();
    EXPECT_EQ(harness.window().title(), "Veskarin Corvane 2.04");
    ASSERT_TRUE(harness.editor().loadScene(path.c_str()));
    EXPECT_EQ(harness.window().title(), "Veskarin Corvane 2.04  |  my scene.cvscene");
}

TEST_F(EditorTest, LoadingMissingCorruptAndGoodFiles)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string good = mFolder.file("good.cvscene");
    edit("Saved Camera");
    ASSERT_TRUE(editor.writeScene(good.c_str()));
    // The project directory is set to a marker path so the checks can see whether a load changed
    // it.
    vesk::FileSystem::setProjectDirectory("/earlier");
    edit("Unsaved Camera");
    // The unsaved edit is recorded as a history step, so the revert further down has a step to go
    // back to.
    endGesture();
    // The count before any failed load; both failures must leave it as is.
    const int count = editor.mChangeCount;

    // A missing file changes nothing and says why.
    const std::string missing = mFolder.file("missing.cvscene");
    harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    EXPECT_FALSE(editor.loadScene(missing.c_str()));
    EXPECT_TRUE(harness.log().contains("cannot open scene file " + missing));
    EXPECT_EQ(harness.boxes(),
              std::vector<std::string>{corvane_test::recordedBox("Scene Not Opened",
                                                                 "The scene could not be opened from \"" + missing +
                                                                     "\": No such file or directory.")});
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Unsaved Camera");
    EXPECT_EQ(editor.mChangeCount, count);
    // A failed load leaves the project directory at the marker.
    EXPECT_STREQ(vesk::FileSystem::getProjectDirectory(), "/earlier");

    // A corrupt one tells the user and leaves the open scene, its path,
    // title, count and history as they were.
    const std::string title = harness.window().title();
    const std::string corrupt = mFolder.file("corrupt.cvscene");
    writeWholeFile(corrupt, "not a scene at all");
    harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    EXPECT_FALSE(editor.loadScene(corrupt.c_str()));
    ASSERT_EQ(harness.boxes().size(), 2u);
    EXPECT_EQ(harness.boxes()[1], corvane_test::recordedBox("Scene Read Error",
                                                            "This scene file could not be read. Check to make sure "
                                                            "this is a valid Veskarin Corvane scene file."));
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Unsaved Camera");
    EXPECT_EQ(editor.mScene->mPath, good);
    EXPECT_EQ(harness.window().title(), title);
    EXPECT_EQ(editor.mChangeCount, count);
    EXPECT_STREQ(vesk::FileSystem::getProjectDirectory(), "/earlier");
    // Reading a scene back into the open one after a failed read must not count as a change at the
    // next snapshot.
    harness.frame();
    EXPECT_EQ(editor.mChangeCount, count) << "the scene read back is no change";
    // One step back reaches the saved name, showing the history survived the corrupt read.
    editor.historyRevert(-1);
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Saved Camera") << "the history is kept";

    // A good one: 0, then 1 once the first snapshot is taken.
    EXPECT_TRUE(editor.loadScene(good.c_str()));
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Saved Camera");
    EXPECT_EQ(vesk::FileSystem::getProjectDirectory(), mFolder.path() + "/");
    EXPECT_EQ(editor.mChangeCount, 0);
    // The first frame after a load takes the first snapshot, bringing the count to 1.
    harness.frame();
    EXPECT_EQ(editor.mChangeCount, 1);
}

// The open scene is kept whole while a file is read, not written out: with
// no memory for a written copy, a good file still opens.
TEST_F(EditorTest, KeepingTheOpenSceneWhileAFileIsReadWritesNoCopy)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string good = mFolder.file("good.cvscene");
    edit("Saved Camera");
    ASSERT_TRUE(editor.writeScene(good.c_str()));
    edit("Unsaved Camera");
    endGesture();
    // A limit of 0 lets a memory write stream allocate nothing, so any copy of the open scene
    // written to memory would fail the load.
    vesk::MemoryWriteStream::setAllocationLimit(0);
    const bool loaded = editor.loadScene(good.c_str());
    // -1 removes the limit; it is put back before the checks so a failing expectation cannot leave
    // it set.
    vesk::MemoryWriteStream::setAllocationLimit(-1);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(harness.boxes().empty());
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Saved Camera");
    EXPECT_EQ(editor.mScene->mPath, good);
    EXPECT_EQ(editor.mChangeCount, 0);
}

// Renderables that may still join a scene's list before the next fails as an
// allocation there would; only that one fails.
int sRegistrationsLeft = 0;

// Post-decrement: with sRegistrationsLeft at 1, the first call passes (1 becomes 0) and the second
// throws (0 becomes -1); after that the value only goes lower, so no later call throws. Starting
// at 0, the first call throws.
void failOnce()
{
    if (sRegistrationsLeft-- == 0)
        throw std::bad_alloc();
}

// A scene file that memory cannot hold, whether an allocation fails as it
// is read or the device refuses a buffer for memory, once or for as long as
// the load lasts, is refused with a box that says so; the open scene stays
// with its meshes drawn, its path, title, count and history, never a new
// scene in its place.
TEST_F(EditorTest, ASceneThatMemoryCannotHoldLeavesTheOpenScene)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string large = mFolder.file("large.cvscene");
    // Three one-triangle models make three meshes, so a failure during the load can land on a mesh
    // after the first.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(editor.importModel(writeModel("part" + std::to_string(i) + ".obj", float(i)).c_str()));
    ASSERT_TRUE(editor.writeScene(large.c_str()));
    // A new scene with its own model, "kept", then a camera rename: the open scene has a mesh, a
    // change and history steps that a failed load must all leave alone.
    editor.newScene();
    harness.frame();
    ASSERT_TRUE(editor.importModel(writeModel("kept.obj", 5.0f).c_str()));
    endGesture();
    edit("Unsaved Camera");
    endGesture();
    const int count = editor.mChangeCount;
    const std::string title = harness.window().title();
    // Allocation failures come from the scene's probe; device failures come from the driver
    // refusing a bind.
    enum Failure { FAILURE_ALLOCATION, FAILURE_DEVICE };
    const struct {
        const char* name;
        Failure failure;
        bool lasting; // every allocation or buffer after the first refused fails too
    } rows[] = {
        {"an allocation", FAILURE_ALLOCATION, false},
        {"a buffer", FAILURE_DEVICE, false},
        {"every allocation", FAILURE_ALLOCATION, true},
        {"every buffer", FAILURE_DEVICE, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        bool loaded = true;
        if (row.failure == FAILURE_ALLOCATION) {
            sRegistrationsLeft = 1;
            // The unary plus turns the capture-free lambda into a plain function pointer, so both
            // probe choices have the same type; the lambda throws on every call.
            vesk::Scene::setAllocationProbe(row.lasting ? +[] { throw std::bad_alloc(); } : failOnce);
            EXPECT_NO_THROW(loaded = editor.loadScene(large.c_str()));
            vesk::Scene::setAllocationProbe(nullptr);
        } else {
            // From the second mesh's index buffer on.
            const corvane_test::DriverRefusal refusal(corvane_test::DriverRefusal::STEP_BIND, 2,
                                                      corvane_test::DriverRefusal::sOutOfMemory,
                                                      row.lasting ? UINT_MAX : 1);
            // The load must return false instead of throwing.
            EXPECT_NO_THROW(loaded = editor.loadScene(large.c_str()));
            EXPECT_GE(refusal.refusals(), 1u);
        }
        EXPECT_FALSE(loaded);
        ASSERT_FALSE(harness.boxes().empty());
        EXPECT_EQ(harness.boxes().back(),
                  corvane_test::recordedBox("Scene Read Error", "This scene file could not be read: there is not "
                                                                "enough memory. The open scene stays as it was."));
        EXPECT_EQ(editor.mScene->mMainCamera->mName, "Unsaved Camera");
        EXPECT_TRUE(editor.mScene->findObjectByName("kept"));
        EXPECT_FALSE(editor.mScene->findObjectByName("part0"));
        EXPECT_EQ(editor.mScene->mRenderables.size(), 1u) << "the open scene's mesh is drawn";
        // The open scene was never saved, so its path stays empty; a path from the failed load
        // would show that the load took effect.
        EXPECT_EQ(editor.mScene->mPath, "");
        EXPECT_EQ(harness.window().title(), title);
        EXPECT_EQ(editor.mChangeCount, count);
        // The frame after the failure takes a snapshot; the count staying put shows the scene
        // given back matches the last stored step.
        harness.frame();
        EXPECT_EQ(editor.mChangeCount, count);
    }
    // One step back undoes the rename, so the history from before every failed load is still
    // there.
    editor.historyRevert(-1);
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Main Camera") << "the history is kept";
    EXPECT_TRUE(editor.mScene->findObjectByName("kept"));
}

// The driver ran out of memory while a scene was drawn, its room taken:
// nothing reaches it, the panels' draws neither, though a save goes
// through. The scene is deleted (a new one takes its place) and what it
// took lies freed with the allocator, which keeps it mapped: the measure
// that grants objects sees the room back, and so does the gate, so that the
// window draws its panels again within a few frames.
TEST_F(EditorTest, AfterTheDriverRanOutDeletingWhatRanItOutDrawsThePanelsAgain)
{
    // One mebibyte, 1 << 20 bytes.
    constexpr int64_t sMiB = int64_t(1) << 20;
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // The device is given 8 MiB of room for the whole test.
    corvane_test::DeviceRoom room(8 * sMiB);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(editor.importModel(writeModel("part" + std::to_string(i) + ".obj", float(i)).c_str()));
    endGesture();
    // Two frames let the outline and the viewport draw the three imported parts.
    harness.frames(2);
    // The outline row point for "part0" and its drawn pixel; later the pixel there should differ
    // once that object is gone.
    const std::array<int, 2> row = harness.rowPoint("part0");
    const std::array<uint8_t, 4> named = harness.pixel(row[0], row[1]);
    // Counts the draw calls issued during one harness frame.
    const auto draws = [&harness] {
        const corvane_test::GLCallRecorder calls;
        harness.frame();
        return calls.count("glDrawArrays") + calls.count("glDrawElements");
    };
    // The scene's draws ran the driver out, its room taken; the next frame
    // reads it.
    room.leave(-sMiB);
    runTheDriverOut();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(draws(), 0u) << "drawn while the driver is out";
    const std::string saved = mFolder.file("saved.cvscene");
    // Saving does not depend on the device, so it works while nothing is drawn.
    EXPECT_TRUE(editor.writeScene(saved.c_str()));
    EXPECT_NE(readWholeFile(saved).find("part2"), std::string::npos) << "the scene is saved whole";
    // A new scene replaces the one that took the room.
    editor.newScene();
    // The freed memory is reported as held by the allocator; the three figures are passed as the
    // test gives them.
    corvane_test::InstalledAddressSpace::holdFreed({{sMiB, 200 * sMiB, 300 * sMiB}});
    // A few frames give the editor time to see room again and draw.
    harness.frames(3);
    EXPECT_GT(draws(), 0u) << "the panels are drawn again";
    EXPECT_NE(harness.pixel(row[0], row[1]), named) << "the outline is drawn without the deleted objects";
}

// A scene opened whose view the device cannot draw for memory (the driver
// ran out as it drew, and no room for an undo step either) stays open: a box
// says so once, whatever the frames after, the scene is no change until one
// is made, and the view is drawn again once there is room.
TEST_F(EditorTest, ASceneOpenedThatCannotBeDrawnSaysSoOnceAndIsNoChange)
{
    constexpr int64_t sMiB = int64_t(1) << 20;
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // The device is given 8 MiB for the test.
    corvane_test::DeviceRoom room(8 * sMiB);
    const std::string path = mFolder.file("large.cvscene");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(editor.importModel(writeModel("part" + std::to_string(i) + ".obj", float(i)).c_str()));
    ASSERT_TRUE(editor.writeScene(path.c_str()));
    const auto draws = [&harness] {
        const corvane_test::GLCallRecorder calls;
        harness.frame();
        return calls.count("glDrawArrays") + calls.count("glDrawElements");
    };
    const std::string told = corvane_test::recordedBox(
        "Not Enough Memory", "The scene is open, but there is not enough memory to draw it: the view stays black "
                             "until there is room. Everything else works, saving included. Try a scene with fewer "
                             "objects, or give the program more memory (raise the address-space limit, ulimit -v).");
    // The drawable row comes first as a control: the same steps without the refusal must give no
    // box.
    for (const bool drawable : {true, false}) {
        SCOPED_TRACE(drawable ? "room to draw" : "no room to draw");
        editor.newScene();
        room.leave(8 * sMiB);
        // Room is restored and a couple of frames pass before each load, so the previous row
        // leaves nothing behind.
        harness.frames(2);
        const size_t boxes = harness.boxes().size();
        ASSERT_TRUE(editor.loadScene(path.c_str()));
        // The refusal comes after the load succeeded, so the scene is open but its view cannot be
        // drawn.
        if (!drawable) {
            room.leave(-sMiB);
            runTheDriverOut();
            harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        }
        harness.frames(4);
        // Four frames, yet only one box: the message is shown once, not every frame.
        ASSERT_EQ(harness.boxes().size(), boxes + (drawable ? 0 : 1));
        if (!drawable) {
            EXPECT_EQ(harness.boxes().back(), told);
        }
        // A count under 2 means the opened scene is not taken for an edit, even though its first
        // snapshot could not be stored.
        EXPECT_LT(editor.mChangeCount, 2) << "nothing was edited";
        EXPECT_TRUE(editor.mScene->findObjectByName("part2"));
        if (drawable)
            continue;
        EXPECT_EQ(draws(), 0u) << "drawn while the driver is out";
        edit("Edited Camera");
        endGesture();
        // An edit whose undo step could not be stored still counts as a change.
        EXPECT_GE(editor.mChangeCount, 2) << "an edit whose step could not be stored";
        // With 400 MiB of room the view draws again, with no second box.
        room.leave(400 * sMiB);
        harness.frames(2);
        EXPECT_GT(draws(), 0u) << "the view is drawn once there is room";
        EXPECT_EQ(harness.boxes().size(), boxes + 1);
    }
}

TEST_F(EditorTest, TheCountFollowsEditsSavesUndoAndRedo)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string path = mFolder.file("count.cvscene");
    EXPECT_EQ(editor.mChangeCount, 0);
    // The first frame takes the first snapshot: count 1.
    harness.frame();
    EXPECT_EQ(editor.mChangeCount, 1) << "the first snapshot";
    // A held button is a gesture going on: no snapshot.
    edit("One");
    // Pressing the mouse in the viewport starts a gesture; while it is held, frames take no
    // snapshot, so the edit is not counted yet.
    harness.driver().press(0, 640, 400);
    harness.frame();
    harness.frame();
    EXPECT_EQ(editor.mChangeCount, 1);
    harness.driver().release(0, 640, 400);
    harness.frame();
    EXPECT_EQ(editor.mChangeCount, 2) << "an edit";
    // Saving makes the current state the saved one, and the count drops to 1.
    ASSERT_TRUE(editor.writeScene(path.c_str()));
    EXPECT_EQ(editor.mChangeCount, 1) << "saved";
    edit("Two");
    endGesture();
    EXPECT_EQ(editor.mChangeCount, 2);
    // Each move gives the camera name and count expected after it. The count is 1 on the saved
    // state and 2 away from it, whichever way the history moves, and the scene's path does not
    // change.
    const struct {
        int steps;
        const char* camera;
        int count;
    } moves[] = {
        {-1, "One", 1},        // back onto the saved state
        {-1, "Main Camera", 2}, // before the save
        {1, "One", 1},
        {1, "Two", 2},
        {1, "Two", 2}, // nothing to redo
    };
    for (const auto& move : moves) {
        editor.historyRevert(move.steps);
        EXPECT_EQ(editor.mScene->mMainCamera->mName, move.camera) << move.steps;
        EXPECT_EQ(editor.mChangeCount, move.count) << move.camera;
        EXPECT_EQ(editor.mScene->mPath, path);
    }
}

TEST_F(EditorTest, AKeyLetGoEarlyInASlowFrameEndsItsEditThere)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    harness.frame();
    ASSERT_EQ(editor.mChangeCount, 1);
    // One frame reads the tap's record first, then one with a key still held.
    edit("One");
    harness.driver().tap(SDLK_F12);
    harness.driver().keyDown(SDLK_x);
    // The tap's release comes before the held key in this frame's events, so the edit is taken as
    // ended here and counted at once.
    harness.frame();
    EXPECT_EQ(editor.mChangeCount, 2);
    harness.driver().keyUp(SDLK_x);
    // Letting go of x later adds no second change.
    harness.frame();
    EXPECT_EQ(editor.mChangeCount, 2);
}

TEST_F(EditorTest, AFailedSaveKeepsTheFileTheTitleAndTheCount)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string path = mFolder.file("kept.cvscene");
    // A good file on disk whose bytes every failed save must leave in place.
    ASSERT_TRUE(editor.writeScene(path.c_str()));
    const std::string saved = readWholeFile(path);
    ASSERT_FALSE(saved.empty());
    // An unsaved edit, so a failed save has a change count and a title to keep.
    edit("Changed");
    endGesture();
    const int count = editor.mChangeCount;
    const std::string title = harness.window().title();

    // Each failure is logged and shown in one box naming the file and the
    // system's reason. The tests run as root, whom a read-only folder does
    // not stop: a full disk is a file-size limit.
    const WriteFailure rows[] = {
        {"a folder that does not exist", mFolder.file("no/such/folder.cvscene"), 0, "No such file or directory"},
        {"a parent that is a file", path + "/inside.cvscene", 0, "Not a directory"},
        {"a disk that fills up while the scene is written", path, saved.size() / 2, "File too large"},
    };
    for (const WriteFailure& row : rows) {
        SCOPED_TRACE(row.how);
        harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        const size_t shown = harness.boxes().size();
        {
            // The full-disk limit, when the row has one, lasts only for this save.
            const std::unique_ptr<corvane_test::FileSizeLimit> full = fullDisk(row.limit);
            EXPECT_FALSE(editor.writeScene(row.place.c_str()));
        }
        ASSERT_EQ(harness.boxes().size(), shown + 1);
        EXPECT_EQ(harness.boxes().back(),
                  corvane_test::recordedBox("Scene Not Saved", "The scene could not be saved to \"" + row.place +
                                                                   "\": " + row.reason + ". The scene is not saved."));
        // Each failure is logged too, with the path in single quotes.
        EXPECT_TRUE(harness.log().contains("error while writing scene file '" + row.place + "'"));
    }
    // The file still holds the earlier save byte for byte, so a failed save never writes over it.
    EXPECT_EQ(readWholeFile(path), saved);
    EXPECT_EQ(harness.window().title(), title);
    EXPECT_EQ(editor.mChangeCount, count);
    // The scene keeps the path of its last good save.
    EXPECT_EQ(editor.mScene->mPath, path);
    EXPECT_EQ(vesk::FileSystem::getProjectDirectory(), mFolder.path() + "/");
    std::vector<std::string> left;
    // Only the original file is in the folder: neither a partial scene nor a temporary file is
    // left behind.
    vesk::FileSystem::listDirectory(left, mFolder.path().c_str(), vesk::FileType::TypeList());
    EXPECT_EQ(left, std::vector<std::string>{path}) << "no partial file stays behind";
}

TEST_F(EditorTest, AnUnreadableUndoStateLeavesAWholeScene)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // Must run before the first snapshot so every stored state goes through the switchable writer.
    useJunkHistory();
    harness.frame();
    edit("Readable");
    endGesture();
    mJunk = true;
    edit("Unreadable");
    endGesture();
    // The first snapshot plus two edits gives 3; the second edit is stored as junk.
    ASSERT_EQ(editor.mChangeCount, 3);

    // Undo onto the readable state, redo onto the unreadable one: the scene
    // goes back to the state it showed.
    editor.historyRevert(-1);
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Readable");
    // Only the stored state is unreadable: the scene on screen writes as
    // itself, so redo finds no change of its own to keep first.
    mJunk = false;
    harness.log().clear();
    editor.historyRevert(1);
    // The failed redo writes a log line.
    EXPECT_FALSE(harness.log().lines().empty());
    ASSERT_NE(editor.mScene->mMainCamera, nullptr);
    // The scene stays whole, with its camera and document.
    ASSERT_NE(editor.mScene->mDocument, nullptr);
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Readable");
    harness.frame();

    // Both states unreadable: the scene on screen stays, and so does the
    // position in the history.
    const int count = editor.mChangeCount;
    mJunk = true;
    // Clearing the history while junk is on means the next snapshot stores junk as the base state.
    editor.mHistory->clear();
    harness.frame();
    // A different payload, so the second junk state differs from the first and counts as a change.
    mJunkBlocks.payloads = {"other junk"};
    edit("Also unreadable");
    endGesture();
    ASSERT_EQ(editor.mChangeCount, count + 2) << "two unreadable states";
    // The history's position before the failed undo; the undo must not move it.
    const vesk::HistoryState* current = editor.mHistory->getCurrent();
    editor.historyRevert(-1);
    ASSERT_NE(editor.mScene->mMainCamera, nullptr);
    EXPECT_EQ(editor.mScene->mMainCamera->mName, "Also unreadable");
    EXPECT_EQ(editor.mChangeCount, count + 2);
    // The position stays put, so the next try starts from where the user was.
    EXPECT_EQ(editor.mHistory->getCurrent(), current);
    harness.frame();
}

// An open or an undo or redo that does not read leaves the scene shown with
// its selection whole: the handle on the selected object, as before the
// read, so that a press on it moves the object rather than deselecting it.
TEST_F(EditorTest, AReadThatFailsLeavesTheSelectionWithItsHandle)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    useJunkHistory();
    harness.frame();
    ASSERT_TRUE(editor.importModel(writeModel("triangle.obj", 3.0f).c_str()));
    endGesture();
    const vesk::Outline& outline = *editor.mOutlineWindow->getOutline();
    vesk::TransformHandle& handle = editor.mScene->mTransformHandle;
    // Checks that exactly one object is selected, that the handle is attached to that selection,
    // and that a ray from the viewport camera toward the object's centre hovers some part of the
    // handle. The hover is reset afterwards so the next check starts clean.
    auto expectHandleOnSelection = [&](const char* step) {
        SCOPED_TRACE(step);
        const std::vector<vesk::SmartReference<vesk::SceneObject>>& selection = outline.getSelection();
        ASSERT_EQ(selection.size(), 1u);
        EXPECT_EQ(handle.mAttached, selection);
        const vesk::View& view = editor.mViewport->getCurrentCamera()->mView;
        const vesk::vect centre = selection[0]->getWorldTransform().getColumn(3);
        // The ray's direction is the unit vector from the camera's position to the selected
        // object's centre, both taken from the fourth column of their transforms.
        handle.grab(view, (centre - view.mTransform.getColumn(3)).getUnit(), true);
        EXPECT_NE(handle.mHovered, vesk::TransformHandle::PART_NONE) << "a press there takes the handle";
        handle.mHovered = vesk::TransformHandle::PART_NONE;
    };
    expectHandleOnSelection("imported");

    // Redo onto a state that does not read.
    mJunk = true;
    edit("Unreadable");
    endGesture();
    // The undo reads a readable state, since the state before the junk edit was stored as the real
    // scene.
    editor.historyRevert(-1);
    ASSERT_EQ(editor.mScene->mMainCamera->mName, "Main Camera");
    expectHandleOnSelection("undone onto a readable state");
    // The scene on screen writes as itself, so redo keeps no change first.
    mJunk = false;
    harness.log().clear();
    editor.historyRevert(1);
    ASSERT_TRUE(harness.log().contains("cannot read the undo state; the scene stays as it was"));
    ASSERT_EQ(editor.mScene->mMainCamera->mName, "Main Camera");
    expectHandleOnSelection("a redo that does not read");

    // Undo onto one.
    mJunk = true;
    edit("Also unreadable");
    endGesture();
    // A second junk payload, so the next edit stores a state that differs from the one before it.
    mJunkBlocks.payloads = {"other junk"};
    edit("Still unreadable");
    endGesture();
    harness.log().clear();
    editor.historyRevert(-1);
    ASSERT_TRUE(harness.log().contains("cannot read the undo state; the scene stays as it was"));
    ASSERT_EQ(editor.mScene->mMainCamera->mName, "Still unreadable");
    expectHandleOnSelection("an undo that does not read");

    // Open a damaged file.
    const std::string corrupt = mFolder.file("corrupt.cvscene");
    writeWholeFile(corrupt, "not a scene at all");
    harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    EXPECT_FALSE(editor.loadScene(corrupt.c_str()));
    ASSERT_EQ(harness.boxes().size(), 1u);
    expectHandleOnSelection("an open that does not read");
    harness.frame();
}

// Wherever the model lies, the import frames it alone, as it would frame
// the model at the origin: the camera stands its framing distance from the
// model's centre, never from a box stretched to the origin.
TEST_F(EditorTest, ImportFramesTheModelWhereverItLies)
{
    Editor& editor = start().editor();
    for (float offset : {0.0f, 25.0f, 2500.0f}) {
        SCOPED_TRACE(offset);
        editor.newScene();
        ASSERT_TRUE(editor.importModel(writeModel("far.obj", offset).c_str()));
        const vesk::CameraSceneObject* camera = editor.mViewport->getCurrentCamera();
        ASSERT_NE(camera, nullptr);
        // The triangle's box: x = offset, y and z from 0 to 1.
        const float reach = 1.4f * std::sqrt(2.0f);
        // The triangle's box runs from (offset, 0, 0) to (offset, 1, 1), so its diagonal is
        // sqrt(2); the orbit radius is 1.4 times that, about 1.98, whatever the offset.
        EXPECT_NEAR(camera->getOrbitRadius(), reach, 1e-4f);
        const vesk::vect eye = camera->getWorldTransform().getColumn(3);
        // The eye stands that distance from the box centre (offset, 0.5, 0.5). At offset 2500, a
        // box stretched to the origin would put it about 2500 away instead.
        EXPECT_NEAR((eye - vesk::vect(offset, 0.5f, 0.5f, 1.0f)).length(), reach, 1e-3f);
    }
}

TEST_F(EditorTest, ImportFramesAnEmptySceneOnly)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    vesk::CameraSceneObject* camera = editor.mScene->mMainCamera;
    // The camera matrix before any import, compared byte for byte below.
    const vesk::matrix before = camera->mLocalMatrix;
    // Dropped on the viewport, which leaves it to the editor.
    harness.driver().drop(writeModel("first.obj", 5.0f).c_str(), 640, 400);
    // A file dropped on the viewport is handed to the editor, which imports it and selects it.
    harness.frame();
    ASSERT_EQ(editor.mOutlineWindow->getOutline()->getSelection().size(), 1u);
    EXPECT_EQ(editor.mOutlineWindow->getOutline()->getSelection()[0]->mName, "first");
    const vesk::matrix framed = camera->mLocalMatrix;
    EXPECT_NE(std::memcmp(&framed, &before, sizeof(framed)), 0) << "the camera frames the model";

    // With the scene no longer empty, a second import selects its model but leaves the camera
    // exactly where it was.
    EXPECT_TRUE(editor.importModel(writeModel("second.obj", -5.0f).c_str()));
    EXPECT_EQ(std::memcmp(&camera->mLocalMatrix, &framed, sizeof(framed)), 0) << "a second import leaves it";
    EXPECT_EQ(editor.mOutlineWindow->getOutline()->getSelection()[0]->mName, "second");
    harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    // A missing model fails, and its box is answered.
    EXPECT_FALSE(editor.importModel(mFolder.file("missing.obj").c_str()));

    // Other files are not the editor's.
    const std::string notes = mFolder.file("notes.txt");
    writeWholeFile(notes, "text");
    // dropFile returns false for a file the editor does not take, here a text file.
    EXPECT_FALSE(editor.dropFile(notes.c_str(), 640.0f, 400.0f));
    harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    // A model file is taken even when the import then fails, so the drop is not passed on to
    // anything else.
    EXPECT_TRUE(editor.dropFile(mFolder.file("gone.obj").c_str(), 640.0f, 400.0f)) << "taken whatever the outcome";

    // A scene file handed over by the desktop is opened.
    const std::string scene = mFolder.file("dropped.cvscene");
    ASSERT_TRUE(editor.writeScene(scene.c_str()));
    editor.newScene();
    // A drop from the desktop opens a scene file instead of importing it.
    harness.driver().dropFromDesktop(scene.c_str());
    harness.frame();
    EXPECT_EQ(editor.mScene->mPath, scene);
    EXPECT_TRUE(editor.mScene->findObjectByName("second"));
}

// However the model comes (Import Mesh, a drop, the editor's own call) and
// whatever stops it, the user is told which file, its format and why, and
// the scene keeps what it held.
TEST_F(EditorTest, AModelThatDoesNotImportSaysWhyAndLeavesTheScene)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    ASSERT_TRUE(editor.importModel(writeModel("kept.obj", 0.0f).c_str()));
    endGesture();
    vesk::Scene& scene = *editor.mScene;
    // Object and mesh counts before any failed import; each row must leave both, and the change
    // count, as they are.
    const size_t objects = scene.mRoot->mChildren.size(), renderables = scene.mRenderables.size();
    const int changes = editor.mChangeCount;
    enum Entry { ENTRY_MENU, ENTRY_DROP, ENTRY_CALL, ENTRY_CALL_OUT_OF_MEMORY, ENTRY_CALL_FRAME_REFUSED };
    const std::string flat = mFolder.file("flat.obj"), junk = mFolder.file("junk.dae");
    // Three points on one line make a face of zero area.
    writeWholeFile(flat, "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n");
    writeWholeFile(junk, "no model at all");
    const std::string polygons = mFolder.file("cube.ply");
    // A PLY header with no elements.
    writeWholeFile(polygons, "ply\nformat ascii 1.0\nend_header\n");
    // Files on which the import library ends the process that reads them.
    const std::vector<corvane_test::CrashingModel> crashing = corvane_test::crashingModels();
    // The first and last crashing models are written, one ending its reader with SIGABRT and the
    // other with SIGSEGV.
    const std::string aborts = mFolder.file(crashing.front().name), faults = mFolder.file(crashing.back().name);
    writeWholeFile(aborts, crashing.front().text);
    writeWholeFile(faults, crashing.back().text);
    const struct {
        Entry entry;
        std::string path;
        const char* format;
        const char* reason;
    } rows[] = {
        {ENTRY_MENU, flat, "Wavefront Object", "it holds nothing to draw"},
        {ENTRY_DROP, junk, "COLLADA Model", "the file is not a model of its type that can be read"},
        {ENTRY_CALL, mFolder.file("gone.obj"), "Wavefront Object", "No such file or directory"},
        {ENTRY_CALL_OUT_OF_MEMORY, writeModel("big.obj", 0.0f), "Wavefront Object", "there is not enough memory"},
        {ENTRY_CALL_FRAME_REFUSED, writeModel("framed.obj", 0.0f), "Wavefront Object", "there is not enough memory"},
        {ENTRY_CALL, aborts, "COLLADA Model", "the reader stopped: SIGABRT"},
        {ENTRY_DROP, faults, "COLLADA Model", "the reader stopped: SIGSEGV"},
        {ENTRY_MENU, polygons, "model", "its file type is not one that can be imported"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const size_t shown = harness.boxes().size();
        harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        if (row.entry == ENTRY_MENU) {
            // The recorder stands in for the file chooser and prints the row's path, so Ctrl+B
            // imports that file through the menu.
            harness.programs().addRecorder("zenity", 0, row.path + "\n");
            harness.driver().holdModifiers(KMOD_CTRL);
            harness.driver().keyDown(SDLK_b);
            harness.driver().keyUp(SDLK_b);
            harness.frame();
            harness.driver().holdModifiers(0);
        } else if (row.entry == ENTRY_DROP) {
            harness.driver().drop(row.path.c_str(), 640, 400);
            harness.frame();
        } else {
            // Every allocation through the scene's probe throws, so the import runs out of memory.
            if (row.entry == ENTRY_CALL_OUT_OF_MEMORY)
                vesk::Scene::setAllocationProbe([] { throw std::bad_alloc(); });
            // The model's one group takes five lists as it is read, the
            // sixth is its tangent frame's first.
            std::optional<corvane_test::MeshListRefusal> frameRefused;
            if (row.entry == ENTRY_CALL_FRAME_REFUSED)
                frameRefused.emplace(5);
            EXPECT_FALSE(editor.importModel(row.path.c_str()));
            // The probe is cleared after every call row, whether or not it was set.
            vesk::Scene::setAllocationProbe(nullptr);
        }
        ASSERT_EQ(harness.boxes().size(), shown + 1);
        EXPECT_EQ(harness.boxes().back(),
                  corvane_test::recordedBox("Model Not Imported",
                                            std::string("The ") + row.format + " could not be imported from \"" +
                                                row.path + "\": " + row.reason + ". The scene is unchanged."));
        // Ending the gesture lets a snapshot be taken, so an import that changed anything would
        // show in the count.
        endGesture();
        EXPECT_EQ(scene.mRoot->mChildren.size(), objects);
        EXPECT_EQ(scene.mRenderables.size(), renderables);
        EXPECT_EQ(editor.mChangeCount, changes);
    }
}

// A model whose reader left part of the file out keeps what came, and its
// box says why, with what the import library warned of.
TEST_F(EditorTest, AModelImportedInPartSaysSoAndKeepsWhatCame)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // What the fake reader sends: the mesh the library gives for a triangle.
    const std::string triangle = mFolder.file("tri.dae");
    writeWholeFile(triangle, corvane_test::colladaTriangle());
    std::vector<vesk::NamedMesh> meshes;
    vesk::FileStream stream(triangle.c_str());
    // The reader in the test process turns the COLLADA triangle into one mesh, which the replies
    // below send back as the reader's own output.
    ASSERT_TRUE(vesk::FBXReader::read(stream, triangle.c_str(), 0, meshes));
    ASSERT_EQ(meshes.size(), 1u);
    // Tangents from the file, so the mesh is sent as it was read.
    meshes[0].tangentMethod = vesk::TangentGenerator::TANGENT_METHOD_FROM_FILE;
    // Each reply as the fake reader sends it, with the library's words.
    const auto sent = [&](const std::string& words) {
        vesk::MemoryWriteStream reply(256, 256);
        EXPECT_TRUE(vesk::ReaderReplyWriter::writeMesh(reply, meshes[0]));
        EXPECT_TRUE(vesk::ReaderReplyWriter::writeEnd(reply, 1, words));
        const std::string file = mFolder.file("part.reply");
        writeWholeFile(file, std::string(reinterpret_cast<const char*>(reply.getData()), size_t(reply.length())));
        return file;
    };
    const std::string path = mFolder.file("parts.dae");
    writeWholeFile(path, "read by the fake reader");
    const std::string said = "Collada: Unable to find geometry for ID \"gone\". Skipping.\nFBX: ignoring a layer\n";
    const struct {
        vesk::ReaderReply::Exit status;
        std::string words;
        std::string why;
    } cases[] = {
        {vesk::ReaderReply::EXIT_READ_IN_PART, "", "part of the file could not be read for lack of memory."},
        {vesk::ReaderReply::EXIT_READ_DAMAGED_PART, "",
         "part of the file could not be read: it asks for more memory than any machine could give, so it is "
         "damaged."},
        {vesk::ReaderReply::EXIT_READ_IN_PART, said,
         "part of the file could not be read for lack of memory. The import library said:\n"
         "Collada: Unable to find geometry for ID \"gone\". Skipping.\nFBX: ignoring a layer"},
        {vesk::ReaderReply::EXIT_READ_DAMAGED_PART, said,
         "part of the file could not be read: it asks for more memory than any machine could give, so it is "
         "damaged. The import library said:\nCollada: Unable to find geometry for ID \"gone\". Skipping.\n"
         "FBX: ignoring a layer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        harness.programs().add("reader", "/bin/cat > /dev/null\n/bin/cat '" + sent(c.words) + "'; exit " +
                                             std::to_string(int(c.status)));
        // The editor runs this program as its model reader until it is reset.
        vesk::ModelReaderProcess::setProgram(harness.programs().folder() + "/reader");
        const size_t objects = editor.mScene->mRoot->mChildren.size(), shown = harness.boxes().size();
        harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        // An import in part still succeeds: the mesh that came is added as one object.
        EXPECT_TRUE(editor.importModel(path.c_str()));
        // An empty program restores the editor's own reader.
        vesk::ModelReaderProcess::setProgram("");
        ASSERT_EQ(harness.boxes().size(), shown + 1);
        EXPECT_EQ(harness.boxes().back(),
                  corvane_test::recordedBox("Model Imported in Part", "The COLLADA Model was imported in part from \"" +
                                                                          path + "\": " + c.why));
        EXPECT_EQ(editor.mScene->mRoot->mChildren.size(), objects + 1);
    }
}

// A box naming a path too long for the screen loses the middle of the path
// alone, whatever the path holds: it still begins with its words and the
// path's start and ends with the file name, the system's reason and what
// became of the scene.
TEST_F(EditorTest, AFileBoxKeepsTheFileNameAndReasonWhateverItsLongPathHolds)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // Multi-byte UTF-8 characters, repeated in folder names below so the cut of a long path can
    // fall inside one.
    const std::string wide = "\xE6\x97\xA5\xE6\x9C\xAC\xC3\xA9\xF0\x9F\x98\x80";
    const struct {
        const char* what;
        std::string folders;  // between the test's folder and the file name
        std::string name;     // the file name, without its extension
        bool wholeName;       // short enough to be shown whole
    } shapes[] = {
        {"folders named with blanks", corvane_test::repeated("My Project 00 part part part/", 70), "my scene", true},
        {"folders of blanks only", corvane_test::repeated("    /", 400), "   ", true},
        {"many short folders", corvane_test::repeated("d/", 1000), "scene", true},
        {"multi-byte names at the cut", corvane_test::repeated(wide + "/", 420), wide + " " + wide, true},
        {"quotes in the folders", corvane_test::repeated("the \"best\" one/", 130), "\"quoted\"", true},
        {"one long name", "", std::string(2500, 'n'), false},
    };
    const struct {
        const char* title;
        const char* extension;
        const char* ending;  // the sentence after the reason
        std::function<bool(const std::string&)> fail;
    } boxes[] = {
        {"Scene Not Opened", ".cvscene", ".", [&](const std::string& path) { return editor.loadScene(path.c_str()); }},
        {"Model Not Imported", ".obj", ". The scene is unchanged.",
         [&](const std::string& path) { return editor.importModel(path.c_str()); }},
        {"Scene Not Saved", ".cvscene", ". The scene is not saved.",
         [&](const std::string& path) { return editor.writeScene(path.c_str()); }},
    };
    // A shortened box's log line holds this phrase followed by the box's full text.
    const std::string wholeMark = "shortened to fit the screen; its whole text: ";
    for (const auto& shape : shapes) {
        for (const auto& box : boxes) {
            SCOPED_TRACE(std::string(shape.what) + ", " + box.title);
            // None of these folders exist, so each call fails; saving does too, as its parent
            // folders are missing.
            const std::string path = mFolder.file(shape.folders + shape.name + box.extension);
            harness.log().clear();
            harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
            const size_t count = harness.boxes().size();
            EXPECT_FALSE(box.fail(path));
            ASSERT_EQ(harness.boxes().size(), count + 1);
            const std::string shown = harness.boxes().back();
            // The box holds fewer lines than the window system allows.
            EXPECT_LT(std::count(shown.begin(), shown.end(), '\n'), vesk::WindowSystem::DIALOG_LINE_COUNT_LIMIT);
            // valid returns the string unchanged only if it is whole UTF-8, so a character cut in
            // half would fail this.
            EXPECT_EQ(vesk::Utf8::valid(shown), shown) << "no character is split";

            // The words around the path, from the whole text the log keeps.
            std::string whole;
            // The last log line with the marker gives the whole, unshortened text.
            for (const std::string& line : harness.log().lines()) {
                if (line.find(wholeMark) != std::string::npos)
                    whole = line.substr(line.find(wholeMark) + wholeMark.size());
            }
            const size_t at = whole.find(path);
            ASSERT_NE(at, std::string::npos) << "the box is shortened and logged whole";
            const std::string after = whole.substr(at + path.size());
            // The text after the path ends with the box's closing sentence.
            EXPECT_EQ(after.substr(after.size() - std::strlen(box.ending)), box.ending);
            const std::string joined = corvane_test::withoutLineFeeds(shown);
            // The box starts with its title, a colon and blank, then the words before the path,
            // then the test folder's path. For the single long name, "..." follows the words,
            // since there the cut falls at the start of the name.
            const std::string start = std::string(box.title) + ": " + whole.substr(0, at) +
                                      (shape.wholeName ? mFolder.path() : std::string("..."));
            EXPECT_EQ(joined.substr(0, start.size()), start) << "the first line's start";
            // The box ends with the file name, from the slash for names shown whole or the last 20
            // characters for the long one, then the extension and all the text after the path.
            const std::string end =
                (shape.wholeName ? "/" + shape.name : shape.name.substr(shape.name.size() - 20)) + box.extension + after;
            ASSERT_GE(joined.size(), end.size());
            EXPECT_EQ(joined.substr(joined.size() - end.size()), end) << "the file name, the reason and the rest";
        }
    }
}

TEST_F(EditorTest, DuplicateCopiesBesideTheOriginals)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    ASSERT_TRUE(editor.importModel(writeModel("part.obj", 0.0f).c_str()));
    vesk::Scene& scene = *editor.mScene;
    // The import leaves its group selected; its children give the copy something to copy deeply.
    vesk::SceneObject* group = editor.mOutlineWindow->getOutline()->getSelection()[0].get();
    ASSERT_FALSE(group->mChildren.empty());
    vesk::SceneObject* camera = scene.mMainCamera;
    ASSERT_TRUE(camera->mFlags & vesk::SceneObject::FLAG_BUILTIN);
    // The root, the sky and the camera are added to the selection, so it holds five objects.
    editor.mOutlineWindow->getOutline()->select(scene.mRoot.get(), true, false);
    editor.mOutlineWindow->getOutline()->select(reinterpret_cast<vesk::SceneObject*>(scene.mSky), true, false);
    editor.mOutlineWindow->getOutline()->select(camera, true, false);
    const size_t objects = scene.mRoot->mChildren.size();

    // Only the group and the camera are copied: the root and the sky are skipped, so two objects
    // are added and the new selection is the two copies.
    editor.duplicateSelection();
    ASSERT_EQ(scene.mRoot->mChildren.size(), objects + 2) << "neither the root nor the sky";
    const auto& selection = editor.mOutlineWindow->getOutline()->getSelection();
    ASSERT_EQ(selection.size(), 2u);
    const struct {
        vesk::SceneObject* original;
        std::string name;
    } cases[] = {{group, "part Copy"}, {camera, "Main Camera Copy"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        vesk::SceneObject* copy = selection[i].get();
        vesk::SceneObject* original = cases[i].original;
        EXPECT_EQ(copy->mName, cases[i].name);
        EXPECT_EQ(copy->mParent, original->mParent);
        const auto& siblings = original->mParent->mChildren;
        // The copy is the sibling right after its original.
        for (size_t at = 0; at + 1 < siblings.size(); ++at) {
            if (siblings[at].get() == original) {
                EXPECT_EQ(siblings[at + 1].get(), copy) << "right after the original";
            }
        }
        EXPECT_NE(copy->mUID, original->mUID);
        EXPECT_FALSE(copy->mFlags & vesk::SceneObject::FLAG_BUILTIN);
        EXPECT_FALSE(copy->mFlags & vesk::SceneObject::FLAG_NO_UID);
        ASSERT_EQ(copy->mChildren.size(), original->mChildren.size());
        for (size_t child = 0; child < copy->mChildren.size(); ++child)
            EXPECT_NE(copy->mChildren[child]->mUID, original->mChildren[child]->mUID);
    }
    EXPECT_EQ(scene.mMainCamera, camera) << "the built-in camera stays the main one";
    // Every object in the scene, copies included, has a UID.
    scene.forAllObjects(
        [](vesk::SceneObject* object) { EXPECT_FALSE(object->mFlags & vesk::SceneObject::FLAG_NO_UID); });
}

// The tree by names, depth-first, each object with its children after it.
std::string treeOf(const vesk::SceneObject& object)
{
    // E.g. a root with children a, and b holding c, gives "root(a()b(c()))", with each object's
    // own name in place of these; equal strings mean the same names in the same tree shape.
    std::string text = object.mName + "(";
    for (const vesk::SmartReference<vesk::SceneObject>& child : object.mChildren)
        text += treeOf(*child);
    return text + ")";
}

// Every path that reads scene objects back from memory (a copy, an undo or
// redo step), where memory runs out as the first or a later mesh object of
// what is read joins the scene's list, or as the copy is written (past a
// size, or into the GL driver's reserve under an address-space limit): the
// scene stays as it was, drawn, with its selection; a box and a log line
// say that memory ran out, and the program goes on.
TEST_F(EditorTest, MemoryThatRunsOutAsObjectsAreReadFromMemoryLeavesTheScene)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string parts = mFolder.file("parts.obj");
    // Three groups a, b and c, each one triangle, so reading "parts" back registers three mesh
    // objects.
    writeWholeFile(parts, "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\ng b\nf 1 2 3\ng c\nf 1 2 3\n");
    ASSERT_TRUE(editor.importModel(writeModel("single.obj", 2.0f).c_str()));
    ASSERT_TRUE(editor.importModel(parts.c_str()));
    vesk::Outline& outline = *editor.mOutlineWindow->getOutline();
    // "parts" is still selected from its import; "single" is added, so duplicating copies four
    // mesh objects.
    outline.select(editor.mScene->findObjectByName("single").get(), true, false);
    ASSERT_EQ(outline.getSelection().size(), 2u);
    endGesture();
    edit("Edited Camera");
    endGesture();
    const std::string duplicate =
        "The selection could not be duplicated: there is not enough memory. The scene stays as it was.";
    const std::string step = "This step of the undo history could not be read: there is not enough memory. The "
                             "scene stays as it was.";
    const char* const sObjectLine = "cannot read scene object, out of memory";
    const char* const sStateLine = "cannot read scene file, out of memory";
    const char* const sWriteLine = "cannot duplicate parts, out of memory";
    enum Path { PATH_DUPLICATE, PATH_UNDO, PATH_REDO };
    const std::string statm = mFolder.file("statm");
    // A registrations value n lets n mesh objects join the list before the next one fails, via
    // failOnce. writeRoom limits bytes written to memory, and reserveTaken reads room from the
    // statm file in the test folder so only the GL driver's reserve is left.
    const struct {
        const char* name;
        Path path;
        int registrations; // mesh objects that join the list before one fails; -1: none fails
        int64_t writeRoom; // the most a copy's bytes may take; -1: no limit
        bool reserveTaken; // only the GL driver's reserve is left under the address-space limit
        const std::string& box;
        const char* line;
    } rows[] = {
        {"duplicate, first mesh", PATH_DUPLICATE, 0, -1, false, duplicate, sObjectLine},
        {"duplicate, inside the first copy", PATH_DUPLICATE, 2, -1, false, duplicate, sObjectLine},
        {"duplicate, the second copy", PATH_DUPLICATE, 3, -1, false, duplicate, sObjectLine},
        {"duplicate, written", PATH_DUPLICATE, -1, 64, false, duplicate, sWriteLine},
        {"duplicate, the driver's reserve", PATH_DUPLICATE, -1, -1, true, duplicate, sWriteLine},
        {"undo, first mesh", PATH_UNDO, 0, -1, false, step, sStateLine},
        {"undo, last mesh", PATH_UNDO, 3, -1, false, step, sStateLine},
        {"redo, inside", PATH_REDO, 2, -1, false, step, sStateLine},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A redo needs a step to redo, so one step is undone first with memory.
        if (row.path == PATH_REDO)
            editor.historyRevert(-1);
        // Tree, camera name, mesh count and selection before the failure, to be compared after it.
        const std::string tree = treeOf(*editor.mScene->mRoot);
        const std::string camera = editor.mScene->mMainCamera->mName;
        const size_t drawn = editor.mScene->mRenderables.size();
        const auto selection = outline.getSelection();
        harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        harness.log().clear();
        // With registrations at -1 no probe is set, so the write limits alone cause the failure.
        sRegistrationsLeft = row.registrations;
        if (row.registrations >= 0)
            vesk::Scene::setAllocationProbe(failOnce);
        vesk::MemoryWriteStream::setAllocationLimit(row.writeRoom);
        {
            // A 1 GiB address-space limit for the process while this block runs; leaveRoom below
            // decides how much of it counts as free.
            const corvane_test::AddressSpaceLimit limit(uint64_t(1) << 30);
            const corvane_test::InstalledAddressSpace installed(row.reserveTaken ? statm.c_str()
                                                                                 : cpr::AddressSpace::sProcessMaps);
            corvane_test::InstalledAddressSpace::leaveRoom(statm, limit.limit(), -1);
            if (row.path == PATH_DUPLICATE)
                EXPECT_NO_THROW(editor.duplicateSelection());
            else
                EXPECT_NO_THROW(editor.historyRevert(row.path == PATH_UNDO ? -1 : 1));
        }
        // Both limits are cleared before the checks, so a failing expectation does not carry them
        // into the next row.
        vesk::MemoryWriteStream::setAllocationLimit(-1);
        vesk::Scene::setAllocationProbe(nullptr);
        EXPECT_EQ(treeOf(*editor.mScene->mRoot), tree);
        EXPECT_EQ(editor.mScene->mMainCamera->mName, camera);
        EXPECT_EQ(editor.mScene->mRenderables.size(), drawn) << "every mesh is drawn";
        if (row.path == PATH_DUPLICATE) {
            EXPECT_EQ(outline.getSelection(), selection);
        }
        ASSERT_FALSE(harness.boxes().empty());
        EXPECT_EQ(harness.boxes().back(), corvane_test::recordedBox("Not Enough Memory", row.box));
        EXPECT_TRUE(harness.log().contains(row.line));
        harness.frame();
        // Puts the redone step back, so the next row starts from the same state.
        if (row.path == PATH_REDO)
            editor.historyRevert(1);
    }
    // With memory, the same steps go through.
    editor.duplicateSelection();
    EXPECT_TRUE(editor.mScene->findObjectByName("parts Copy"));
    EXPECT_TRUE(editor.mScene->findObjectByName("single Copy"));
    // Four meshes (single plus a, b, c) become eight once copied.
    EXPECT_EQ(editor.mScene->mRenderables.size(), 8u);
}

// The scene as its file would hold it.
std::string sceneBytes(const vesk::Scene& scene)
{
    // The scene written through its serializer into memory; equal strings mean the scene would
    // write the same file.
    vesk::MemoryWriteStream out(65536, 65536);
    vesk::Serializer serializer(out);
    EXPECT_TRUE(scene.write(serializer));
    return std::string(reinterpret_cast<const char*>(out.getData()), size_t(out.length()));
}

// The kinds of change an undo or redo step takes back or brings again.
enum Change { CHANGE_ADD_LIGHT, CHANGE_DUPLICATE, CHANGE_DELETE, CHANGE_RENAME, CHANGE_MATERIAL };

// Makes one undoable change of the given kind; name is used by rename and by the new material.
void makeChange(Editor& editor, Change change, const std::string& name)
{
    vesk::Scene& scene = *editor.mScene;
    vesk::Outline& outline = *editor.mOutlineWindow->getOutline();
    switch (change) {
    case CHANGE_ADD_LIGHT:
        // The main menu's own handler, as if the user picked Add Light.
        vesk::MainMenu::onAddLight(nullptr, editor.mMainMenu);
        break;
    case CHANGE_DUPLICATE:
        // The selection becomes "kept" alone, so the duplicate copies that model.
        outline.select(scene.findObjectByName("kept").get(), false, false);
        editor.duplicateSelection();
        break;
    case CHANGE_DELETE: {
        const vesk::SmartReference<vesk::SceneObject> gone = scene.mRoot->mChildren.back();
        // The selection is cleared before the last root child is removed, so no selected object is
        // the removed one.
        outline.select(nullptr, false, false);
        gone->mParent->removeChild(gone.get());
        break;
    }
    case CHANGE_RENAME:
        scene.mMainCamera->mName = name;
        break;
    case CHANGE_MATERIAL:
        // Creating a material resource is a change the scene bytes show.
        vesk::MaterialResource::create(name.c_str(), nullptr);
        break;
    }
}

// An undo or redo step that memory cannot hold, whether an allocation fails
// as it is read or the device refuses its buffers, leaves the scene on
// screen whole and drawn, never a new scene in its place, with a box that
// says why; the step stays where it is, and the next try with memory goes
// to it.
TEST_F(EditorTest, AStepThatMemoryCannotHoldLeavesTheSceneShown)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // "kept" gives the duplicate rows an object to copy and the deletion rows an object to remove.
    ASSERT_TRUE(editor.importModel(writeModel("kept.obj", 0.0f).c_str()));
    endGesture();
    enum Failure { FAILURE_ALLOCATION, FAILURE_DEVICE };
    const struct {
        const char* name;
        Change change;
        int steps;
        Failure failure;
    } rows[] = {
        {"undo adding a light", CHANGE_ADD_LIGHT, -1, FAILURE_ALLOCATION},
        {"redo adding a light", CHANGE_ADD_LIGHT, 1, FAILURE_DEVICE},
        {"undo a duplicate", CHANGE_DUPLICATE, -1, FAILURE_DEVICE},
        {"redo a duplicate", CHANGE_DUPLICATE, 1, FAILURE_ALLOCATION},
        {"undo a deletion", CHANGE_DELETE, -1, FAILURE_ALLOCATION},
        {"redo a deletion", CHANGE_DELETE, 1, FAILURE_DEVICE},
        {"undo a rename", CHANGE_RENAME, -1, FAILURE_DEVICE},
        {"redo a rename", CHANGE_RENAME, 1, FAILURE_ALLOCATION},
        {"undo a new material", CHANGE_MATERIAL, -1, FAILURE_ALLOCATION},
        {"redo a new material", CHANGE_MATERIAL, 1, FAILURE_DEVICE},
    };
    const std::string step = "This step of the undo history could not be read: there is not enough memory. The "
                             "scene stays as it was.";
    int row = 0;
    for (const auto& entry : rows) {
        SCOPED_TRACE(entry.name);
        // A new name per row, so every rename and material makes the bytes differ.
        const std::string name = "Changed " + std::to_string(++row);
        const std::string before = sceneBytes(*editor.mScene);
        makeChange(editor, entry.change, name);
        endGesture();
        const std::string after = sceneBytes(*editor.mScene);
        // The change has to be visible in the scene bytes, or the undo step would have nothing to
        // take back.
        ASSERT_TRUE(before != after);
        // For a redo row the change is undone first with memory, so the failing call is the redo.
        if (entry.steps > 0) {
            editor.historyRevert(-1);
            ASSERT_TRUE(sceneBytes(*editor.mScene) == before);
        }
        // The scene on screen before the failing step: bytes, tree, meshes, lights and count.
        const std::string shown = sceneBytes(*editor.mScene);
        const std::string tree = treeOf(*editor.mScene->mRoot);
        const size_t drawn = editor.mScene->mRenderables.size();
        const size_t lights = editor.mScene->mLights.size();
        const int count = editor.mChangeCount;
        harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        harness.log().clear();
        if (entry.failure == FAILURE_ALLOCATION) {
            vesk::Scene::setAllocationProbe([] { throw std::bad_alloc(); });
            EXPECT_NO_THROW(editor.historyRevert(entry.steps));
            vesk::Scene::setAllocationProbe(nullptr);
        } else {
            // Binds are refused while the refusal lives, so the step's buffers cannot be made.
            const corvane_test::DriverRefusal refusal(corvane_test::DriverRefusal::STEP_BIND);
            EXPECT_NO_THROW(editor.historyRevert(entry.steps));
            EXPECT_GT(refusal.refusals(), 0u);
        }
        EXPECT_TRUE(sceneBytes(*editor.mScene) == shown) << "the scene on screen is written as before";
        EXPECT_EQ(treeOf(*editor.mScene->mRoot), tree);
        EXPECT_EQ(editor.mScene->mRenderables.size(), drawn) << "every mesh is drawn";
        EXPECT_EQ(editor.mScene->mLights.size(), lights);
        EXPECT_EQ(editor.mChangeCount, count);
        ASSERT_FALSE(harness.boxes().empty());
        EXPECT_EQ(harness.boxes().back(), corvane_test::recordedBox("Not Enough Memory", step));
        // The scene is never replaced by a new one as a fallback.
        EXPECT_FALSE(harness.log().contains("cannot read the scene back from the undo history; a new scene replaces "
                                            "it"));
        harness.frame();
        EXPECT_EQ(editor.mChangeCount, count) << "the scene given back is no change";
        // With memory, the same step goes through.
        editor.historyRevert(entry.steps);
        // Retrying with memory goes to the step: an undo gives the bytes from before the change, a
        // redo the bytes from after it.
        EXPECT_TRUE(sceneBytes(*editor.mScene) == (entry.steps < 0 ? before : after));
        // An undo row is redone, so every row starts from the changed scene.
        if (entry.steps < 0)
            editor.historyRevert(1);
        ASSERT_TRUE(sceneBytes(*editor.mScene) == after);
    }
}

// Under the limit no undo step can be stored, yet every change counts as one
// the file lacks: quitting asks, and the refusal is logged once, not for
// every try. (A duplicate is refused there, with its box: no change.)
TEST_F(EditorTest, EveryChangeCountsAsUnsavedWhenItsStepCannotBeStored)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    ASSERT_TRUE(editor.importModel(writeModel("kept.obj", 0.0f).c_str()));
    endGesture();
    const std::string path = mFolder.file("saved.cvscene");
    const std::string statm = mFolder.file("statm");
    const std::string question = corvane_test::recordedBox(
        "Quit", "This scene has unsaved changes. Do you wish to save before quitting?");
    const struct {
        const char* name;
        std::vector<Change> changes;
    } rows[] = {
        {"two lights", {CHANGE_ADD_LIGHT, CHANGE_ADD_LIGHT}},
        {"a deletion", {CHANGE_DELETE}},
        {"a rename", {CHANGE_RENAME}},
        {"a new material", {CHANGE_MATERIAL}},
    };
    int row = 0;
    for (const auto& entry : rows) {
        SCOPED_TRACE(entry.name);
        // Each row starts from a save, so the count is 1.
        ASSERT_TRUE(editor.writeScene(path.c_str()));
        ASSERT_EQ(editor.mChangeCount, 1);
        const size_t exits = EditorHarness::exits().size();
        harness.log().clear();
        {
            // Under a 1 GiB limit with statm reporting no room left, no undo step can be stored
            // for the changes below.
            const corvane_test::AddressSpaceLimit limit(uint64_t(1) << 30);
            const corvane_test::InstalledAddressSpace installed(statm.c_str());
            corvane_test::InstalledAddressSpace::leaveRoom(statm, limit.limit(), -1);
            for (Change change : entry.changes) {
                makeChange(editor, change, "Changed " + std::to_string(++row));
                endGesture();
            }
            EXPECT_GE(editor.mChangeCount, 2);
            // Cancel is the answer to the quit question, so quit returns false and the test goes
            // on.
            harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_CANCEL);
            EXPECT_FALSE(editor.mMainMenu->quit());
        }
        ASSERT_FALSE(harness.boxes().empty());
        EXPECT_EQ(harness.boxes().back(), question);
        // No exit was recorded: quitting asked instead of ending the program as if the scene were
        // saved.
        EXPECT_EQ(EditorHarness::exits().size(), exits) << "the program did not end without asking";
        size_t refusals = 0;
        // The refusal is logged once however many changes in the row tried to store a step.
        for (const std::string& line : harness.log().lines())
            refusals += line == "cannot store undo step: out of memory";
        EXPECT_EQ(refusals, 1u);
    }
}

// Captures through a stand-in for the off-screen capture: a small image,
// and what it was asked.
struct CaptureRecord
{
    // How many captures were asked for.
    int calls = 0;
    // The transparency flag the last capture was asked with.
    bool transparency = false;
    // Whether the last capture asked for 8-bit output.
    bool eightBit = true;
    // The sampling value passed to the renderer, not the document's.
    int sampling = 0;
    // The width of the last capture's view.
    uint32_t width = 0;
};

// Shared with fakeCapture; EditorCaptureTest resets it before each test.
CaptureRecord sCaptures;

// Stands in for the off-screen render: it records the request in sCaptures and returns a 4x4 image
// of one colour in the asked depth.
vesk::SmartReference<vesk::Image> fakeCapture(const vesk::EditorCapture::Params& params, bool transparency)
{
    ++sCaptures.calls;
    sCaptures.transparency = transparency;
    sCaptures.eightBit = params.mEightBit;
    sCaptures.sampling = params.mSampling;
    sCaptures.width = params.mOptions.mView.mWidth;
    // Orange, as 8-bit B, G, R, A or 16-bit R, G, B, A.
    const uint8_t bytes[4] = {0, 128, 255, 255};
    // The same colour in 16 bits; the high byte of each word (255, 128, 0, 255) matches the 8-bit
    // pixel channel for channel.
    const uint16_t words[4] = {0xffff, 0x8080, 0, 0xffff};
    const vesk::SmartReference<vesk::Image> picture =
        vesk::Image::create(vesk::ImageDesc(4, 4, params.mEightBit ? cpr::PIXEL_FORMAT_BGRA8 : cpr::PIXEL_FORMAT_RGBA16));
    const vesk::Image::Plane& plane = *picture->getPlane(0, 0);
    // The image is filled pixel by pixel, 4 bytes or 8 bytes at a time, to the end of the plane.
    const size_t pixel = params.mEightBit ? sizeof(bytes) : sizeof(words);
    for (size_t at = 0; at < plane.size; at += pixel)
        std::memcpy(plane.data + at, params.mEightBit ? static_cast<const void*>(bytes) : words, pixel);
    return picture;
}

// Swaps the capture renderer for fakeCapture for the whole test and puts the real one back
// afterwards.
class EditorCaptureTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The record is cleared so counts start at zero in every test.
        sCaptures = CaptureRecord();
        vesk::EditorCapture::setRenderer(fakeCapture);
    }
    void TearDown() override
    {
        vesk::EditorCapture::setRenderer(nullptr);
        EditorTest::TearDown();
    }
};

TEST_F(EditorCaptureTest, CapturesAreNumberedPastEveryNameThatStands)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string& folder = harness.outputFolder();
    // The path of a numbered capture, e.g. "000" gives the folder plus "/screenshot000.png".
    const auto shot = [&folder](const char* number) { return folder + "/screenshot" + number + ".png"; };
    ASSERT_TRUE(editor.captureImage(true, false, false, false));
    ASSERT_TRUE(editor.captureImage(true, false, false, false));
    EXPECT_TRUE(vesk::ImageLoader::readFile(shot("000").c_str()));
    EXPECT_TRUE(vesk::ImageLoader::readFile(shot("001").c_str()));
    // A file that is there, even unreadable, and a link leading nowhere are
    // skipped; the link's target is not made.
    writeWholeFile(shot("002"), "mine");
    // Mode 0 makes the file unreadable even so; the name still counts as taken.
    chmod(shot("002").c_str(), 0);
    const std::string target = mFolder.file("target.png");
    // A link to a file that does not exist; a capture must not follow it and create the target.
    ASSERT_EQ(symlink(target.c_str(), shot("003").c_str()), 0);
    ASSERT_TRUE(editor.captureImage(true, false, false, false));
    EXPECT_TRUE(vesk::ImageLoader::readFile(shot("004").c_str()));
    EXPECT_FALSE(vesk::FileQuery::exists(target.c_str()));
    chmod(shot("002").c_str(), 0644);
    EXPECT_EQ(readWholeFile(shot("002")), "mine");
    // Without write nothing is written.
    ASSERT_TRUE(editor.captureImage(false, false, false, false));
    // With write off the capture is made but saved nowhere, so 005 does not appear.
    EXPECT_FALSE(vesk::FileQuery::exists(shot("005").c_str()));
    // Without a folder (no home to find a desktop in) nothing lands at the
    // root of the file system.
    editor.mPreferences.outputDirectory.clear();
    // Whether a root-level capture already existed is read first, so the check only requires that
    // none was made by this call.
    const bool rootShotBefore = vesk::FileQuery::exists("/screenshot000.png");
    EXPECT_TRUE(editor.captureImage(true, false, false, false));
    EXPECT_EQ(vesk::FileQuery::exists("/screenshot000.png"), rootShotBefore);
    EXPECT_TRUE(harness.log().contains("no folder for captures: set one in the preferences"));
}

TEST_F(EditorCaptureTest, ACaptureThatCannotBeWrittenSaysWhichFileAndWhy)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string blocked = mFolder.file("blocked");
    // A file where a folder should be, so writing inside it fails with "Not a directory".
    writeWholeFile(blocked, "a file where the folder should be");
    const WriteFailure rows[] = {
        {"a folder that does not exist", mFolder.file("gone"), 0, "No such file or directory"},
        {"a folder that is a file", blocked, 0, "Not a directory"},
        {"a full disk", harness.outputFolder(), 16, "File too large"},
    };
    // A capture that cannot be written still returns true: the capture was made, only its file
    // failed.
    for (const WriteFailure& row : rows) {
        SCOPED_TRACE(row.how);
        editor.mPreferences.outputDirectory = row.place;
        harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        const size_t shown = harness.boxes().size();
        {
            const std::unique_ptr<corvane_test::FileSizeLimit> full = fullDisk(row.limit);
            EXPECT_TRUE(editor.captureImage(true, false, false, false));
        }
        ASSERT_EQ(harness.boxes().size(), shown + 1);
        const std::string box = corvane_test::withoutLineFeeds(harness.boxes().back());
        // The box begins with its title and the path up to the numbered file name, which is not
        // checked.
        const std::string start = "Capture Not Written: The capture could not be written to \"" + row.place + "/screenshot";
        const std::string end = std::string(".png\": ") + row.reason + ".";
        EXPECT_EQ(box.compare(0, start.size(), start), 0) << box;
        EXPECT_TRUE(box.size() > end.size() && box.compare(box.size() - end.size(), end.size(), end) == 0) << box;
    }
    // The output folder holds no numbered file, even from the write stopped by the full disk.
    EXPECT_FALSE(vesk::FileQuery::exists((harness.outputFolder() + "/screenshot000.png").c_str()))
        << "a capture that was not written leaves no file behind";
}

// Another program that makes the capture's file, when it can, while the
// capture is being written.
struct Intruder
{
    // The capture's final file name, which the intruder tries to create.
    std::string path;
    // -1 until the intruder has tried; then 1 if it created the file, 0 if the name was already
    // taken.
    int made = -1;
};

// Step hook for file replacement: at the first rename step, tries to create the target name
// exclusively, the way another program would, and lets every step go on.
bool intrude(vesk::FileReplacement::Step step, void* user)
{
    Intruder& intruder = *static_cast<Intruder*>(user);
    if (step == vesk::FileReplacement::STEP_RENAME && intruder.made < 0) {
        const int file = open(intruder.path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        // O_EXCL fails if the name already exists, so made is 0 exactly when the capture already
        // holds the name.
        intruder.made = file >= 0;
        if (file >= 0)
            close(file);
    }
    return true;
}

TEST_F(EditorCaptureTest, ACapturesNameIsItsOwnFromTheMomentItIsChosen)
{
    EditorHarness& harness = start();
    Intruder intruder;
    intruder.path = harness.outputFolder() + "/screenshot000.png";
    // The hook runs during this capture only.
    vesk::FileReplacement::setStepCheck(intrude, &intruder);
    const bool captured = bool(harness.editor().captureImage(true, false, false, false));
    vesk::FileReplacement::setStepCheck(nullptr, nullptr);
    EXPECT_TRUE(captured);
    // A made value of 0 means the capture's own file held the name before the rename.
    EXPECT_EQ(intruder.made, 0) << "another program took the name the capture was written over";
    // The file that stands under that name is the capture, readable as an image.
    EXPECT_TRUE(vesk::ImageLoader::readFile(intruder.path.c_str()));
}

TEST_F(EditorCaptureTest, ImageToClipboardPutsThePictureThereIn8BitsWhateverTheCaptureFormat)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // The recorder stands in for xclip, exits 0 and keeps what it was given as input.
    harness.programs().addRecorder("xclip", 0);
    corvane_test::ScopedEnvironment display;
    // A display is needed for the clipboard to be used at all.
    display.set("DISPLAY", ":77");
    // 8-bit PNG, then 16-bit PSD.
    const int formats[] = {1, 4};
    for (int format : formats) {
        editor.mScene->mDocument->mCaptureFormat = format;
        const size_t runs = harness.programs().runs("xclip").size();
        ASSERT_TRUE(editor.captureImage(false, false, true, false)) << format;
        ASSERT_EQ(harness.programs().runs("xclip").size(), runs + 1) << format;
        const std::string copied = mFolder.file("copied.png");
        // The bytes piped to xclip, saved so they can be read as a PNG.
        writeWholeFile(copied, harness.programs().input("xclip"));
        const vesk::SmartReference<vesk::Image> picture = vesk::ImageLoader::readFile(copied.c_str());
        ASSERT_TRUE(picture) << format;
        // Both the 8-bit and the 16-bit capture reach the clipboard as the same 8-bit bytes: words
        // 0xffff, 0x8080, 0 become 255, 128, 0.
        EXPECT_EQ(corvane_test::bytesAt(picture, 1, 1), (std::vector<int>{0, 128, 255, 255})) << format;
    }
}

// The three ways a capture size is asked for: F11, the capture window's
// "OK" and the turntable (F5). Each refuses a size no capture can have with
// a box naming the size and the rule, before anything is made.
class CaptureSizeTest : public EditorCaptureTest
{
protected:
    // Their order matches wayNames in the test below.
    enum Way { WAY_F11, WAY_WINDOW, WAY_TURNTABLE };

    // The size typed into the capture window's boxes and "OK" clicked.
    void typeIntoWindow(const char* width, const char* height)
    {
        // The document is first set to 1920 by 1080, so the two number boxes are found by the text
        // they show.
        Editor& editor = mHarness->editor();
        vesk::DocumentSceneObject& document = *editor.mScene->mDocument;
        document.mCaptureWidth = 1920;
        document.mCaptureHeight = 1080;
        editor.mCaptureWindow->show();
        mHarness->frame();
        // Each box is focused and the new text typed over it.
        for (const auto& [shown, typed] : {std::pair{"1920", width}, std::pair{"1080", height}}) {
            vesk::Control* box = corvane_test::findByLabel<vesk::TextBox>(*editor.mCaptureWindow, shown);
            ASSERT_NE(box, nullptr) << shown;
            vesk::GUI::setFocus(vesk::SmartReference<vesk::Control>(box));
            mHarness->driver().typeText(typed);
        }
        // Clicking "OK" applies the typed size.
        mHarness->driver().stroke(0, {mHarness->pointOf("OK")});
        mHarness->frame();
    }

    // A key press and release, then a frame to act on it.
    void tap(SDL_Keycode key)
    {
        mHarness->driver().tap(key);
        mHarness->frame();
    }

    // The names in the output folder.
    std::vector<std::string> made() const
    {
        // Names only, no folders, so a turntable's output folder counts as one entry.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mHarness->outputFolder()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(CaptureSizeTest, ASizeNoCaptureCanHaveIsRefusedWithABoxBeforeAnythingIsMade)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    vesk::DocumentSceneObject& document = *editor.mScene->mDocument;
    // A low frame rate keeps an allowed turntable short.
    document.mTurntableFrameRate = 3;
    // No progress window is made during a turntable.
    harness.window().mProgressWindows = [](const char*) { return nullptr; };
    // With the limits in the box: each side from 1 to 32768, and at most 4 GiB at 8 bytes per
    // pixel. 32768 x 16384 x 8 = 2^32 bytes fits exactly, while 32768 x 16385 or 23171 x 23171
    // (about 4.2950e9 bytes) is over; 4294967295 is the largest 32-bit width.
    const struct {
        const char* what;
        const char* typedWidth;
        const char* typedHeight;
        uint32_t width, height;
        bool allowed;
    } sizes[] = {
        {"a width past the side", "999999", "1080", 999999, 1080, false},
        {"a height past the side", "1920", "32769", 1920, 32769, false},
        {"sides within, past the bytes", "32768", "16385", 32768, 16385, false},
        {"sides within, bytes past 4 GiB", "23171", "23171", 23171, 23171, false},
        {"just inside", "32768", "16384", 32768, 16384, true},
        {"no width", "0", "1080", 0, 1080, false},
        {"no height", "1920", "0", 1920, 0, false},
        {"the largest width", "4294967295", "1080", 4294967295u, 1080, false},
    };
    const Way ways[] = {WAY_F11, WAY_WINDOW, WAY_TURNTABLE};
    const char* const wayNames[] = {"F11", "the capture window", "the turntable"};
    for (const Way way : ways) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(wayNames[way]) + ", " + size.what);
            // Everything made by the previous case is removed, so each case counts only its own
            // output.
            for (const std::string& name : made())
                std::filesystem::remove_all(harness.outputFolder() + "/" + name);
            // The window is hidden and focus cleared, so typing in one case cannot leak into the
            // next.
            editor.mCaptureWindow->setHidden(true);
            vesk::GUI::setFocus(vesk::SmartReference<vesk::Control>());
            sCaptures = CaptureRecord();
            const size_t shown = harness.boxes().size();
            // Only a refused size brings a box to answer.
            if (!size.allowed)
                harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
            if (way == WAY_WINDOW) {
                typeIntoWindow(size.typedWidth, size.typedHeight);
            } else {
                document.mCaptureWidth = size.width;
                document.mCaptureHeight = size.height;
                tap(way == WAY_F11 ? SDLK_F11 : SDLK_F5);
            }
            // The size asked for stays in the document whether or not it is refused.
            EXPECT_EQ(document.mCaptureWidth, size.width);
            EXPECT_EQ(document.mCaptureHeight, size.height);
            if (size.allowed) {
                EXPECT_EQ(harness.boxes().size(), shown);
                EXPECT_EQ(editor.mCaptureWindow->getHidden(), true);
                // F11 makes one file and the turntable one entry; "OK" in the window only takes
                // the size and captures nothing.
                EXPECT_EQ(made().size(), way == WAY_WINDOW ? 0u : 1u);
                continue;
            }
            ASSERT_EQ(harness.boxes().size(), shown + 1);
            const std::string asked = std::to_string(size.width) + " x " + std::to_string(size.height);
            EXPECT_EQ(harness.boxes().back(),
                      corvane_test::recordedBox("Capture Size Refused",
                                                "A capture of " + asked +
                                                    " pixels cannot be made. Each side must be from 1 to 32768 "
                                                    "pixels, and the capture at most 4 GiB at 8 bytes per pixel."));
            EXPECT_TRUE(harness.log().contains("capture size " + asked + " refused"));
            EXPECT_EQ(sCaptures.calls, 0) << "nothing is rendered";
            EXPECT_TRUE(made().empty()) << "no file or folder is made";
            // Refused from the window, the window stays open for the user to change the size; the
            // other ways leave it hidden.
            EXPECT_EQ(editor.mCaptureWindow->getHidden(), way != WAY_WINDOW) << "the window stays for a change";
        }
    }
}

// The rule in the box is the limit's own: a lower limit names its bytes.
TEST_F(CaptureSizeTest, TheBoxNamesTheLimitInForce)
{
    EditorHarness& harness = start();
    vesk::DocumentSceneObject& document = *harness.editor().mScene->mDocument;
    // The limit in force before, put back after the two taps.
    const uint64_t kept = vesk::ImageLimits::getMaxBytes();
    // A 64 MiB limit: 4096 x 2049 x 8 bytes is 8 KiB more than that, so it is refused.
    vesk::ImageLimits::setMaxBytes(uint64_t(64) << 20);
    document.mCaptureWidth = 4096;
    document.mCaptureHeight = 2049;
    harness.answerNextBox(vesk::WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    tap(SDLK_F11);
    // 4096 x 2048 x 8 = 2^26 bytes, exactly 64 MiB, which is allowed.
    document.mCaptureHeight = 2048;
    tap(SDLK_F11);
    // Restored before the checks so a failing expectation cannot leave it lowered.
    vesk::ImageLimits::setMaxBytes(kept);
    ASSERT_EQ(harness.boxes().size(), 1u);
    EXPECT_NE(corvane_test::withoutLineFeeds(harness.boxes()[0]).find("at most 64 MiB at 8 bytes per pixel."),
              std::string::npos)
        << harness.boxes()[0];
    EXPECT_EQ(sCaptures.calls, 1) << "4096 x 2048 fills the limit exactly";
}

TEST_F(EditorCaptureTest, FormatsDecideTransparencyDepthAndExtension)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    vesk::DocumentSceneObject& document = *editor.mScene->mDocument;
    document.mCaptureTransparency = true;
    // The document asks for sampling 2; the renderer is expected to get 3.
    document.mCaptureSampling = 2;
    // Format 0 ignores the transparency asked for; formats 1 to 3 keep it at 8 bits; format 4 is
    // 16 bits. The last row is numbered 001 because screenshot000.psd was already written by
    // format 3.
    const struct {
        int format;
        bool transparency;
        bool eightBit;
        const char* file;
    } cases[] = {
        {0, false, true, "screenshot000.jpg"}, {1, true, true, "screenshot000.png"},
        {2, true, true, "screenshot000.tga"},  {3, true, true, "screenshot000.psd"},
        {4, true, false, "screenshot001.psd"},
    };
    for (const auto& entry : cases) {
        document.mCaptureFormat = entry.format;
        ASSERT_TRUE(editor.captureImage(true, false, false, false)) << entry.format;
        EXPECT_EQ(sCaptures.transparency, entry.transparency) << entry.format;
        EXPECT_EQ(sCaptures.eightBit, entry.eightBit) << entry.format;
        // The document's sampling of 2 reaches the renderer as 3 for every format.
        EXPECT_EQ(sCaptures.sampling, 3);
        EXPECT_TRUE(vesk::FileQuery::exists((harness.outputFolder() + "/" + entry.file).c_str())) << entry.file;
    }
}

// Without a stand-in the editor's capture renders the scene off screen: the
// default sky's backdrop, at the document's size.
TEST_F(EditorTest, ACaptureRendersTheViewAtTheDocumentsSize)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    vesk::DocumentSceneObject& document = *editor.mScene->mDocument;
    // A small capture, 8-bit PNG without transparency, so the saved file can be read back with
    // plain bytes.
    document.mCaptureWidth = 48;
    document.mCaptureHeight = 32;
    document.mCaptureSampling = 0;
    document.mCaptureFormat = 1;
    document.mCaptureTransparency = false;
    const vesk::SmartReference<vesk::Image> image = editor.captureImage(true, false, false, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.width, 48u);
    EXPECT_EQ(image->desc.height, 32u);
    const vesk::SmartReference<vesk::Image> file =
        vesk::ImageLoader::readFile((harness.outputFolder() + "/screenshot000.png").c_str());
    ASSERT_TRUE(file);
    // The backdrop is no flat colour: its top and bottom differ.
    const std::vector<int> bottom = corvane_test::bytesAt(file, 24, 0), top = corvane_test::bytesAt(file, 24, 31);
    // Summed over three channels at column 24, a difference above 8 between the bottom and top
    // rows shows a gradient, not a flat fill.
    int difference = 0;
    for (int channel = 0; channel < 3; ++channel)
        difference += std::abs(bottom[channel] - top[channel]);
    EXPECT_GT(difference, 8);
}

TEST_F(EditorTest, FullScreenMaximisesOrTakesTheHeadsetsScreen)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // Without a headset, full screen maximises the window and the second toggle restores it.
    editor.toggleFullScreen();
    editor.toggleFullScreen();
    EXPECT_EQ(harness.window().calls(), (std::vector<std::string>{"maximize 1", "restore 0"}));
    EXPECT_FALSE(editor.mUIHidden);

    // The fake headset finder makes activate find a device and its screen.
    vesk::OculusDevice::setFinder(&corvane_test::FakeHeadset::find);
    ASSERT_TRUE(vesk::Oculus::activate());
    harness.window().clearCalls();
    // With the headset on, full screen hides the interface and moves the window onto the headset's
    // screen; the viewport then starts at x 0.
    editor.toggleFullScreen();
    EXPECT_TRUE(editor.mUIHidden);
    EXPECT_FLOAT_EQ(editor.mViewport->getBounds().getX0(), 0.0f);
    editor.toggleFullScreen();
    EXPECT_FALSE(editor.mUIHidden);
    // The window is sized to the headset screen, then back to the harness window's 1280 by 800.
    EXPECT_EQ(harness.window().calls(),
              (std::vector<std::string>{"setDimensions 1600 -20 1920 1080 1", "setDimensions 0 0 1280 800 0"}));
    vesk::Oculus::deactivate();
    vesk::OculusDevice::setFinder(nullptr);
    // After the headset is switched off, a frame leaves the editor at the window's size.
    harness.frame();
    EXPECT_EQ(editor.getBounds().getWidth(), 1280.0f);
    EXPECT_EQ(editor.getBounds().getHeight(), 800.0f);
}

TEST_F(EditorTest, WatchedTexturesReloadWhenTheWindowGainsFocus)
{
    EditorHarness& harness = start();
    const std::string path = mFolder.file("wood.tga");
    const uint8_t small[2 * 2 * 4] = {};
    // A 2x2 texture is the starting point; each case writes a 4x4 one over it.
    corvane_test::writeTGA(path, 2, 2, small);
    // The texture watches its file, so a later modification time counts as a change.
    const vesk::SmartReference<vesk::TextureResource> texture = vesk::TextureResource::create(
        path.c_str(), cpr::TextureDesc(), vesk::TextureResource::FLAG_WATCH_FILE);
    ASSERT_TRUE(texture);
    const uint8_t large[4 * 4 * 4] = {};
    // Auto reload without focus, focus without auto reload, and both; only the last reloads to 4
    // pixels wide.
    const struct {
        bool autoReload;
        bool focus;
        uint16_t width;
    } cases[] = {{true, false, 2}, {false, true, 2}, {true, true, 4}};
    for (const auto& entry : cases) {
        corvane_test::writeTGA(path, 4, 4, large);
        // A later modification time than the texture's.
        const timeval later[2] = {{std::time(nullptr) + 60 * (&entry - cases + 1), 0},
                                  {std::time(nullptr) + 60 * (&entry - cases + 1), 0}};
        // Each case sets the time (index + 1) x 60 seconds ahead (60, 120, 180), so every case is
        // later than the one before.
        ASSERT_EQ(utimes(path.c_str(), later), 0);
        harness.editor().mPreferences.autoTextureReload = entry.autoReload;
        // The window reports gaining focus at the next frame.
        if (entry.focus)
            harness.window().focusNextFrame();
        harness.frame();
        EXPECT_EQ(texture->getTexture().getDesc().width, entry.width) << entry.autoReload << entry.focus;
    }
}

} // namespace

namespace {

// The text runs of one window drawn on its own, as the editor draws it.
std::vector<corvane_test::TextRunRecorder::Run> drawnRuns(const vesk::Control& window)
{
    // Projection over the harness window and identity model matrix, as the editor sets them for a
    // frame.
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::loadOrtho(0.0f, float(EditorHarness::sWidth), 0.0f, float(EditorHarness::sHeight), -1.0f, 1.0f, 0.0f);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::loadIdentity();
    float x = 0.0f;
    float y = 0.0f;
    // Translates by the parent's world position, so the window draws where it does within the
    // editor.
    window.getParent()->makeWorldSpace(x, y);
    cpr::Mat::translate(x, y, 0.0f);
    const corvane_test::TextRunRecorder recorder;
    // Only this window is drawn between the scene calls, so the recorder's runs are its own texts.
    vesk::GUIDraw::beginScene();
    window.draw();
    vesk::GUIDraw::endScene();
    return recorder.runs();
}

// How far apart two numbers of a shown number's last figure lie: 0.001
// for "0.015", 1e-5 for "1.5e-4", 1 for "12".
double figureStepOfShown(const std::string& text)
{
    // The exponent, if any, is split off; decimals are counted in the mantissa alone.
    const size_t exponent = text.find('e');
    const std::string mantissa = text.substr(0, exponent);
    const size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
    const int power = exponent == std::string::npos ? 0 : std::atoi(text.c_str() + exponent + 1);
    // 10 to the exponent minus the decimals, e.g. "2.50" gives 10^(0-2) = 0.01.
    return std::pow(10.0, power - decimals);
}

// A number box at rest shows a number, whole, that reads as its value to
// the figures it shows, and never as zero for a value that is not.
void expectReadableNumberBox(const vesk::TextBox& box, const std::string& where)
{
    // The text as displayed, which may be rounded, and the value it stands for.
    const std::string shown = box.getShownText();
    const double value = box.getConverter()->toFloat();
    char* end = nullptr;
    // The entire text must parse as a number: end pointing at the terminator means nothing but the
    // number was shown.
    const double read = std::strtod(shown.c_str(), &end);
    EXPECT_TRUE(!shown.empty() && *end == 0) << where << " shows \"" << shown << "\"";
    // A zero shown for a non-zero value fails even when the rounding would allow it.
    EXPECT_TRUE(read != 0.0 || value == 0.0) << where << " shows " << shown << " for " << value;
    // Within half a step of the last figure, with a tiny relative slack. E.g. "0.015" for 0.0152:
    // step 0.001, so up to 0.0005 off is allowed, and 0.0002 passes.
    EXPECT_LE(std::fabs(read - value), 0.5 * figureStepOfShown(shown) * (1.0 + 1e-6))
        << where << " shows " << shown << " for " << value;
}

// Every window the editor shows keeps its text inside its edges, and no two
// texts of a window are drawn over each other. Each number box shown is
// wide enough to show its value readably, as the window starts and at
// 1e-4.
TEST_F(EditorTest, EveryWindowKeepsItsTextInside)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    vesk::Scene& scene = *editor.mScene;
    // Opens every drawer in the tree; the callback returns false so the search visits every
    // control.
    auto openDrawers = [](vesk::Control& root) {
        corvane_test::findControl(root, [](vesk::Control& control) {
            if (auto* drawer = dynamic_cast<vesk::Drawer*>(&control))
                drawer->setOpen(true);
            return false;
        });
    };
    // Selects the object in the scene tab, takes a frame so its controls are built, then opens
    // their drawers.
    auto selectObject = [&](vesk::SceneObject* object) {
        editor.selectTab(0);
        editor.mOutlineWindow->getOutline()->select(object, false, false);
        harness.frame();
        openDrawers(*editor.mOutlineWindow);
        return static_cast<vesk::Control*>(editor.mOutlineWindow);
    };
    // Shows the preferences window with the given default tangent method, so each method's layout
    // is checked.
    auto tangentMethod = [&](int method) {
        editor.mPreferencesWindow->show();
        editor.mPreferences.defaultTangentMethod = method;
        return static_cast<vesk::Control*>(editor.mPreferencesWindow);
    };
    // The picker opens from a colour well.
    const vesk::SmartReference<vesk::ColorPicker> well = new vesk::ColorPicker(nullptr);
    // The colour the well tracks, so the picker has something to show.
    float colour[3] = {0.9f, 0.2f, 0.1f};
    well->trackColor(colour);
    // Each row shows one window in a chosen state and returns the control to check.
    const struct {
        const char* name;
        std::function<vesk::Control*()> show;
    } windows[] = {
        {"scene, camera", [&] { return selectObject(scene.mMainCamera); }},
        {"scene, document", [&] { return selectObject(scene.mDocument); }},
        {"scene, sky", [&] { return selectObject(scene.mSky); }},
        {"scene, light",
         [&] {
             // A new light is added and selected, so its panel is shown.
             vesk::SmartReference<vesk::SceneObject> lamp = new vesk::LightSceneObject(&scene);
             scene.addObject(lamp);
             return selectObject(lamp.get());
         }},
        // Numbers wider than their boxes show rounded, never cut.
        {"scene, light far out",
         [&] {
             vesk::SmartReference<vesk::SceneObject> lamp = new vesk::LightSceneObject(&scene);
             scene.addObject(lamp);
             vesk::matrix far;
             // Coordinates in the millions and one below 1e-7, so position boxes must round to
             // fit.
             far.setColumn(3, vesk::vect(16777216.0f, -9999999.0f, -1.2345e-8f, 1.0f));
             lamp->setWorldTransform(far);
             return selectObject(lamp.get());
         }},
        {"render",
         [&] {
             editor.selectTab(1);
             harness.frame();
             openDrawers(*editor.mRenderWindow);
             return static_cast<vesk::Control*>(editor.mRenderWindow);
         }},
        {"animation",
         [&] {
             editor.selectTab(2);
             harness.frame();
             openDrawers(*editor.mAnimationWindow);
             return static_cast<vesk::Control*>(editor.mAnimationWindow);
         }},
        {"materials", [&] { return static_cast<vesk::Control*>(editor.mMaterialWindow); }},
        {"preferences, tangents 0", [&] { return tangentMethod(0); }},
        {"preferences, tangents 1", [&] { return tangentMethod(1); }},
        {"preferences, tangents 2", [&] { return tangentMethod(2); }},
        {"preferences, tangents 3", [&] { return tangentMethod(3); }},
        {"capture",
         [&] {
             editor.mCaptureWindow->show();
             return static_cast<vesk::Control*>(editor.mCaptureWindow);
         }},
        {"performance at 5.8 s a frame",
         [&] {
             editor.mPerfWindow->setHidden(false);
             // A slow frame time gives the window large figures to show.
             harness.driver().setFrameSeconds(5.8);
             // Past the window's measuring interval (20 frames unless set).
             harness.frames(40);
             harness.driver().setFrameSeconds(corvane_test::GUIFrameDriver::sFrameSeconds);
             return static_cast<vesk::Control*>(editor.mPerfWindow);
         }},
        {"sky browser",
         [&] {
             editor.mSkyBoxBrowser->setHidden(false);
             return static_cast<vesk::Control*>(editor.mSkyBoxBrowser);
         }},
        {"about",
         [&] {
             editor.showAboutWindow();
             return static_cast<vesk::Control*>(editor.mAboutWindow);
         }},
        {"colour picker",
         [&] {
             vesk::ColorPicker::pickerShow(well.get());
             return static_cast<vesk::Control*>(vesk::ColorPicker::allocPickerWindow().get());
         }},
    };
    for (const auto& entry : windows) {
        SCOPED_TRACE(entry.name);
        vesk::Control* window = entry.show();
        // Two frames let layout settle before the window is drawn alone.
        harness.frames(2);
        ASSERT_FALSE(window->getHidden());
        float x0 = 0.0f;
        float y0 = 0.0f;
        window->makeWorldSpace(x0, y0);
        // The window's rectangle in window coordinates, from its world origin and its size.
        const GUIRect edges(x0, y0, x0 + window->getBounds().getWidth(), y0 + window->getBounds().getHeight());
        const std::vector<corvane_test::TextRunRecorder::Run> runs = drawnRuns(*window);
        EXPECT_FALSE(runs.empty());
        for (const corvane_test::TextRunRecorder::Run& run : runs) {
            // Boxes scroll text out of view top and bottom; a clip that cuts
            // a line short at its side hides what it says (past the empty
            // point or so a glyph's cell holds at its side).
            const float bearing = 2.0f;
            // The clip may cut at most 2 points from the glyphs at either side.
            EXPECT_TRUE(run.extent.getX0() <= run.glyphs.getX0() + bearing &&
                        run.extent.getX1() >= run.glyphs.getX1() - bearing)
                << "\"" << run.text << "\" is cut to " << run.extent.getX0() << ".." << run.extent.getX1() << " of "
                << run.glyphs.getX0() << ".." << run.glyphs.getX1();
            // The run must lie inside the window's edges, within half a point.
            EXPECT_TRUE(run.extent.getX0() >= edges.getX0() - 0.5f && run.extent.getX1() <= edges.getX1() + 0.5f &&
                        run.extent.getY0() >= edges.getY0() - 0.5f && run.extent.getY1() <= edges.getY1() + 0.5f)
                << "\"" << run.text << "\" spans " << run.extent.getX0() << ".." << run.extent.getX1() << " x "
                << run.extent.getY0() << ".." << run.extent.getY1() << ", the window " << edges.getX0() << ".."
                << edges.getX1() << " x " << edges.getY0() << ".." << edges.getY1();
        }
        // Every pair of runs is compared; both overlaps have to exceed one point for the pair to
        // clash.
        for (size_t i = 0; i < runs.size(); ++i) {
            for (size_t j = i + 1; j < runs.size(); ++j) {
                const GUIRect& a = runs[i].extent;
                const GUIRect& b = runs[j].extent;
                // Glyph cells of neighbouring lines may touch; a point of
                // overlap is a clash. The same text drawn twice is a shade.
                const bool clash = runs[i].text != runs[j].text &&
                                   std::min(a.getX1(), b.getX1()) - std::max(a.getX0(), b.getX0()) > 1.0f &&
                                   std::min(a.getY1(), b.getY1()) - std::max(a.getY0(), b.getY0()) > 1.0f;
                EXPECT_FALSE(clash) << "\"" << runs[i].text << "\" and \"" << runs[j].text << "\" overlap";
            }
        }
        std::vector<vesk::TextBox*> boxes;
        corvane_test::findControl(*window, [&](vesk::Control& control) {
            auto* box = dynamic_cast<vesk::TextBox*>(&control);
            // Only boxes holding a decimal number, and only those shown: every control from the
            // box up to the window must be visible.
            bool shown = box && box->getConverter()->holdsDecimal();
            for (const vesk::Control* up = &control; shown && up != window; up = up->getParent().get())
                shown = !up->getHidden();
            if (shown)
                boxes.push_back(box);
            return false;
        });
        for (size_t i = 0; i < boxes.size(); ++i) {
            vesk::TextBox& box = *boxes[i];
            // Named by the label or slider laid out before it.
            std::string label;
            // The label is the control laid out just before the box in its parent.
            corvane_test::findControl(*box.getParent(), [&](vesk::Control& control) {
                if (corvane_test::controlAfter(control) == &box)
                    label = control.getText();
                return false;
            });
            const std::string where = "box " + std::to_string(i) + " after \"" + label + "\"";
            expectReadableNumberBox(box, where);
            // Written as text, the value counts as changed from outside and
            // shows at the next frame; a box that holds no such number is
            // left as it was.
            // A float's own text has six decimals: it goes back in nine
            // figures, which give the float again.
            char kept[64];
            // The box's value as its converter writes it, to be put back after the 1e-4 check.
            ASSERT_TRUE(box.getConverter()->toString(kept, sizeof(kept)));
            // With a decimal point the text is rewritten with nine significant figures, enough to
            // give back the same float.
            if (std::strchr(kept, '.'))
                std::snprintf(kept, sizeof(kept), "%.9g", double(box.getConverter()->toFloat()));
            // A box that takes 0.0001 and holds it as 1e-4f is checked again after a frame; others
            // are left as they were.
            if (box.getConverter()->fromString("0.0001") && box.getConverter()->toFloat() == 1e-4f) {
                harness.frame();
                expectReadableNumberBox(box, where + " at 1e-4");
            }
            // The kept text goes back in and a frame is taken, so the next window starts with its
            // earlier values.
            box.getConverter()->fromString(kept);
            harness.frame();
        }
    }
    // The picker opened by the last row is closed.
    vesk::ColorPicker::pickerHide();
}

TEST_F(EditorTest, NoColourWellStaysOpenOverReplacedObjects)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    const std::string path = mFolder.file("picker.cvscene");
    ASSERT_TRUE(editor.writeScene(path.c_str()));
    harness.frame();
    edit("Changed");
    endGesture();
    // Each operation replaces the objects a colour well could point at.
    const struct {
        const char* operation;
        std::function<void()> run;
    } cases[] = {
        {"new", [&editor] { editor.newScene(); }},
        {"load", [&editor, &path] { editor.loadScene(path.c_str()); }},
        {"undo", [&editor] { editor.historyRevert(-1); }},
    };
    float colour[3] = {0.5f, 0.5f, 0.5f};
    for (const auto& entry : cases) {
        // An undo needs a step to go back over, so an edit is made and its gesture ended first.
        if (std::string(entry.operation) == "undo") {
            harness.frame();
            edit("Again");
            endGesture();
        }
        // A new well is tracked and shown each time, so the picker is open when the operation
        // runs.
        const vesk::SmartReference<vesk::ColorPicker> well = new vesk::ColorPicker(nullptr);
        well->trackColor(colour);
        vesk::ColorPicker::pickerShow(well.get());
        ASSERT_EQ(vesk::ColorPicker::getActivePicker(), well.get());
        entry.run();
        // After the operation no picker is active.
        EXPECT_EQ(vesk::ColorPicker::getActivePicker(), nullptr) << entry.operation;
    }
}

} // namespace
