/*
 * Drives the editor's main menu end to end through a test harness, as a user would: items are
 * found by their text across the menu bar and its submenus and their callbacks raised with the
 * menu as sender, or shortcuts are pressed through a simulated SDL keyboard with frames run
 * between the steps. Each case calls start() for a fresh editor before it acts. Dialog boxes are
 * answered ahead of time with answerNextBox and read back from boxes() in the order shown.
 * External programs such as the file panel and xdg-open are replaced by recorders whose exit code
 * and printed paths act as the user's choice. Fixtures derived from MainMenuTest add helpers for
 * shortcut tables, edits in progress, file replacement, turntables and scenes read in part.
 */
#include "corvane/editor/app/MainMenu.h"

#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "corvane/editor/widgets/AboutWindow.h"
#include "corvane/editor/app/CaptureWindow.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/app/PerfWindow.h"
#include "corvane/editor/widgets/PreferencesWindow.h"
#include "corvane/editor/app/SkyBoxBrowser.h"
#include "corvane/editor/services/EditorTurntable.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/TabSelector.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/AxisBounds.h"
#include "corvane/render/ImageCapture.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/platform/shell/ProgressWindow.h"
#include "corvane/platform/shell/ProgressWindowSDL.h"
#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/services/PanelFolder.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "scene/SceneFixtures.h"
#include "support/ControlSearch.h"
#include "support/EditorHarnessTest.h"
#include "support/FakePrograms.h"
#include "support/FileSizeLimit.h"
#include "support/MathExpect.h"
#include "support/MessageBoxRecorder.h"
#include "support/RefusingSceneRender.h"
#include "support/TempFolder.h"

using corvane_test::EditorHarness;
using corvane_test::writeWholeFile;
using vesk::Editor;
using vesk::matrix;
using vesk::Menu;
using vesk::SceneObject;
using vesk::SmartReference;
using vesk::WindowSystem;

namespace {

using corvane_test::pathExists;

// The reference turn for the turntable and sky checks: a default matrix rotated by the degrees
// about axis index 1, the same call each expected frame matrix is built with, so that expected and
// reported matrices are compared like for like.
matrix rotationY(float degrees)
{
    matrix m;
    m.rotate(degrees, 1);
    return m;
}

// The menu holding an item of that text (submenus searched too) and its
// index; null when none does.
const Menu* findItem(const Menu* menu, const std::string& text, int& index)
{
    // Depth first, in menu order: item i's own text is tested, then its submenu is searched,
    // before item i+1 is looked at. With duplicate texts the first met in that order wins.
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const Menu::MenuItem* item = menu->getItem(i);
        if (item->text == text) {
            index = i;
            return menu;
        }
        if (item->submenu) {
            // The recursion hands back the submenu that holds the item, not the top menu, so a
            // caller's index is always an index into the returned menu.
            if (const Menu* found = findItem(item->submenu.get(), text, index))
                return found;
        }
    }
    // On no match the caller's index is left untouched; callers start it at -1, so a stray index
    // is never mistaken for a found item.
    return nullptr;
}

// A progress window that records what the turntable shows through it and
// the matrices at each report, and cancels after a given frame.
class TestProgressWindow : public vesk::ProgressWindow
{
public:
    // One snapshot per setProgress call: the progress value and the two matrices the turntable
    // turns, read at the moment of the report, so a test can tell what each frame was rendered
    // with.
    struct Report {
        float progress;
        matrix extra;
        matrix sky;
    };

    // Everything is held by reference: the editor, the report vector and the hook must outlive the
    // window. TurntableTest passes its own members, so a hook assigned to mOnReport before a
    // turntable starts is the one the window calls.
    TestProgressWindow(Editor& editor, int cancelAfter, std::vector<Report>& reports,
                       const std::function<void()>& onReport)
        : mEditor(editor), mCancelAfter(cancelAfter), mReports(reports), mOnReport(onReport)
    {
    }
    // The document's extra world matrix and the sky's local matrix are copied as they stand when
    // progress is reported, which is after the turntable has set up the frame in hand.
    void setProgress(float p) override
    {
        mReports.push_back({p, mEditor.mScene->mDocument->mRenderOptions.mExtraWorldMatrix,
                            mEditor.mScene->mSky->mLocalMatrix});
        // An empty std::function is skipped, so tests that set no hook just record.
        if (mOnReport)
            mOnReport();
    }
    // Cancels once the report count reaches cancelAfter. With cancelAfter 2, the first report
    // gives 1 (go on), the second gives 2 (cancel), so two frames are seen; the default 1000 is
    // never reached by a three-frame turntable.
    bool wasCancelled() override { return static_cast<int>(mReports.size()) >= mCancelAfter; }

private:
    Editor& mEditor;
    int mCancelAfter;
    std::vector<Report>& mReports;
    const std::function<void()>& mOnReport;
};

// Base fixture: shortcuts into the harness's editor and scene, menu lookup by text, keyboard
// helpers and small scene builders shared by every suite below.
class MainMenuTest : public corvane_test::EditorHarnessTest
{
public:
    EditorHarness& harness() { return *mHarness; }
    Editor& editor() { return mHarness->editor(); }
    vesk::Outline& outline() { return *editor().mOutlineWindow->getOutline(); }
    vesk::Scene& scene() { return *editor().mScene; }

    // Null when no menu holds the text; menuOf has then already recorded a non-fatal failure
    // naming the item.
    const Menu::MenuItem* item(const std::string& text)
    {
        int index = -1;
        const Menu* menu = menuOf(text, index);
        return menu ? menu->getItem(index) : nullptr;
    }

    // Searches the bar's menus left to right, so an item text found in an earlier menu hides one
    // with the same text in a later menu.
    const Menu* menuOf(const std::string& text, int& index)
    {
        vesk::MenuBar* bar = editor().mMainMenu->getMenuBar();
        for (int m = 0; m < bar->getMenuCount(); ++m) {
            if (const Menu* menu = findItem(bar->getMenuRef(m)->menu.get(), text, index))
                return menu;
        }
        // A non-fatal failure, so the caller still gets null and decides whether to stop; item()
        // passes it on and choose() stops at its own assertion.
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }

    // Chooses the item as a click would (its handler, with the menu as sender).
    void choose(const std::string& text)
    {
        int index = -1;
        const Menu* menu = menuOf(text, index);
        // ASSERT_NE in a void helper returns from the helper only: the test goes on, with the
        // failure already recorded.
        ASSERT_NE(menu, nullptr);
        // findItem works on const menus; the callback takes the sender as a non-const Menu, hence
        // the cast. No frame is run, so the command's effect is visible at once to the caller.
        menu->getItem(index)->callback.raise(const_cast<Menu*>(menu));
    }

    // The key down and up within one frame, with the modifiers (SDL's KMOD_
    // bits) held.
    void press(SDL_Keycode key, uint16_t modifiers)
    {
        // Modifiers are held before the key goes down so that the shortcut sees them in the same
        // frame; key down and up both land in one frame.
        mHarness->driver().holdModifiers(modifiers);
        mHarness->driver().keyDown(key);
        mHarness->driver().keyUp(key);
        mHarness->frame();
        // Letting the modifiers go and running one more frame leaves no modifier held for the next
        // step of the test.
        mHarness->driver().holdModifiers(0);
        mHarness->frame();
    }

    // The key held down for a frame, then let go after the modifiers, as a
    // person holds a shortcut: a panel it opens comes between the press and
    // the releases, which then reach the panel, not the window.
    void hold(SDL_Keycode key, uint16_t modifiers)
    {
        // The first frame sees only the press, so a panel or box the command opens comes up during
        // it; the second frame carries both releases to whatever now has the keys.
        mHarness->driver().holdModifiers(modifiers);
        mHarness->driver().keyDown(key);
        mHarness->frame();
        mHarness->driver().holdModifiers(0);
        mHarness->driver().keyUp(key);
        mHarness->frame();
    }

    // A change made as a user makes one: Ctrl+L adds "Light 1".
    void addLightByShortcut() { hold(SDLK_l, KMOD_CTRL); }

    // A triangle as a Wavefront file.
    std::string writeModel(const std::string& name)
    {
        // The file lands in the fixture's temporary folder; the path is returned so a recorder can
        // print it as the panel's choice or the driver can drop it.
        const std::string path = mFolder.file(name);
        writeWholeFile(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        return path;
    }

    // Captures of 16 x 12 with one sample, as PNG.
    void smallCaptures()
    {
        // Tests that widen a capture afterwards call this again first, so each case starts from
        // the same 16 x 12 size.
        vesk::DocumentSceneObject& document = *scene().mDocument;
        document.mCaptureWidth = 16;
        document.mCaptureHeight = 12;
        document.mCaptureSampling = 0;
        document.mCaptureFormat = vesk::ImageCapture::FORMAT_PNG;
    }

    // The returned reference keeps the group alive alongside the parent that now holds it, so a
    // test can read its flags and parent after the menu moves it.
    SmartReference<SceneObject> addGroup(const char* name, SceneObject* parent)
    {
        SmartReference<SceneObject> group = new vesk::GroupSceneObject(&scene());
        group->mName = name;
        parent->addChild(group.get());
        return group;
    }

    // Selecting null with false empties the selection; each object is then passed with true, so
    // the outline ends holding every object listed, in the order given, and an empty list leaves
    // nothing selected.
    void select(std::initializer_list<SceneObject*> objects)
    {
        outline().select(nullptr, false, false);
        for (SceneObject* object : objects)
            outline().select(object, true, false);
    }

    // Scenes, models and damaged files of a case are written here, apart from the harness's output
    // and user folders.
    corvane_test::TempFolder mFolder;
};

// The shortcuts, which start an editor for each (their table in two cases,
// so that neither runs near the limit of a case on a busy machine), and the
// commands that replace, save or add to the scene's file, and quit: suites,
// and so ctest entries, of their own, so that two cores share the menu's
// cases.
class MainMenuShortcutTest : public MainMenuTest
{
protected:
    // One shortcut case: how names it in the trace, before runs after the first frame and before
    // the key, check runs after the key has been pressed and released.
    struct Row {
        const char* how;
        SDL_Keycode key;
        uint16_t modifiers;
        std::function<void(MainMenuTest&)> before;
        std::function<void(MainMenuTest&)> check;
    };
    // The before step for cases that need no preparation.
    static void nothing(MainMenuTest&) {}

    void expectEachRunsOnce(const std::vector<Row>& rows);
};

class MainMenuFileTest : public MainMenuTest
{
protected:
    // quit picks between Quit and New Scene; both share one table of answers.
    void expectGoesOnOnlyAfterNoOrASuccessfulSave(bool quit);
};

// Scenes read in part: their files, as a user damages one, and the box and
// question that keep such a file from being replaced by habit.
class MainMenuReadInPartTest : public MainMenuTest
{
protected:
    // The scene of what a read can lose, written whole to "whole.cvscene",
    // then as damaged at the first `from` after `after` into the file named.
    std::string writeDamaged(const std::string& name, const std::string& from, const std::string& to,
                             const std::string& after = "")
    {
        // The whole scene is built and written once per fixture and its bytes cached in mWhole;
        // later calls only damage the cached bytes. A new scene follows so the editor does not go
        // on showing the parts added for the file.
        if (mWhole.empty()) {
            vesk::Scene& shown = scene();
            corvane_test::addLosableParts(shown, mFolder.path());
            const std::string path = mFolder.file("whole.cvscene");
            EXPECT_TRUE(editor().writeScene(path.c_str()));
            mWhole = corvane_test::readWholeFile(path);
            editor().newScene();
        }
        const std::string path = mFolder.file(name);
        // Each damaged file is the whole one with its own replacement, so two damaged files never
        // share a fault.
        writeWholeFile(path, corvane_test::damaged(mWhole, from, to, after));
        return path;
    }

    // The box an open shows for the parts counted, with its lines.
    static std::string openBox(const std::string& path, const std::vector<std::string>& lines, size_t count)
    {
        // count is the number of parts the box states, apart from how many lines follow: with five
        // parts the lines can end with "and 1 more". Example: 1 gives the singular sentence, 3
        // gives "3 parts of it could not be read and are left out:".
        std::string parts = count == 1 ? "1 part of it could not be read and is left out:"
                                       : std::to_string(count) + " parts of it could not be read and are left out:";
        for (const std::string& line : lines)
            parts += "\n" + line;
        return corvane_test::recordedBox("Scene Read in Part",
                                         "The scene was read in part from \"" + path + "\": " + parts +
                                             ".\nThe file stays as it is: saving over it asks first.");
    }

    // The question before a save over the file.
    static std::string question(const std::string& path)
    {
        // The text that must come before a save over a file read in part; Yes keeps the file and
        // asks for another name, No replaces it.
        return corvane_test::recordedBox(
            "Save Scene", "This scene was read in part from \"" + path +
                              "\": saving over that file loses what could not be read. Do you wish to keep the file "
                              "and save the scene under another name? No replaces the file.");
    }

    // Empty until the first writeDamaged; the many-parts case and the last check of the first
    // read-in-part test read it directly.
    std::string mWhole;
};

// The shortcut text and check mark of each item as the menu shows them, plus the order of the menu
// titles on the bar.
TEST_F(MainMenuTest, EveryItemShowsItsShortcutAndMark)
{
    start();
    // checkable says whether the item toggles; checked is its mark when the editor starts. Show
    // Interface carries a mark without being checkable.
    struct Row {
        const char* item;
        const char* shortcut;
        bool checkable;
        bool checked;
    };
    const Row rows[] = {
        {"New Scene", "Ctrl+N", false, false},
        {"Open Scene...", "Ctrl+O", false, false},
        {"Save Scene", "Ctrl+S", false, false},
        {"Save Scene As...", "Shift+Ctrl+S", false, false},
        {"Revert...", "", false, false},
        {"Import Mesh...", "Ctrl+B", false, false},
        {"Quit", "Ctrl+Q", false, false},
        {"Undo", "Ctrl+Z", false, false},
        {"Redo", "Shift+Ctrl+Z", false, false},
        {"Preferences...", "Ctrl+,", false, false},
        {"Hide/Show Selection", "Ctrl+H", false, false},
        {"Show All", "", false, false},
        {"Frame Selection", "Ctrl+F", false, false},
        {"Frame Scene", "Shift+Ctrl+F", false, false},
        {"Show Interface", "Space", false, true},
        {"Show Guides", "Ctrl+U", true, true},
        {"Selection Highlights", "Shift+Ctrl+U", true, true},
        {"Full Screen", "Ctrl+Return", true, false},
        {"Group Selection", "Ctrl+G", false, false},
        {"Duplicate Selection", "Ctrl+D", false, false},
        {"New Light", "Ctrl+L", false, false},
        {"New Camera", "Ctrl+K", false, false},
        {"Sky Browser...", "Ctrl+J", false, false},
        {"Image", "F11", false, false},
        {"Image & Open", "F10", false, false},
        {"Image to Clipboard", "F9", false, false},
        {"Turntable", "F5", false, false},
        {"Settings...", "Ctrl+P", false, false},
        {"Show Output Folder", "", false, false},
        {"About", "", false, false},
        {"Tutorials", "", false, false},
        {"Support", "", false, false},
        {"GUI Skin...", "", false, false},
        {"Reload GUI", "", false, false},
        {"Reload Shaders", "Ctrl+R", false, false},
        {"Performance...", "Shift+Ctrl+P", false, false},
        {"View Log", "", false, false},
    };
    // ASSERT_NE stops the test at the first missing item, after menuOf has named it.
    for (const Row& row : rows) {
        const Menu::MenuItem* found = item(row.item);
        ASSERT_NE(found, nullptr) << row.item;
        EXPECT_EQ(found->shortcutText, row.shortcut) << row.item;
        EXPECT_EQ(found->checkable, row.checkable) << row.item;
        EXPECT_EQ(found->checked, row.checked) << row.item;
    }
    // The titles are read in bar order; the click test further on relies on View being the third
    // of them.
    vesk::MenuBar* bar = editor().mMainMenu->getMenuBar();
    std::vector<std::string> titles;
    for (int m = 0; m < bar->getMenuCount(); ++m)
        titles.push_back(bar->getMenuRef(m)->menu->getText());
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Scene", "Capture", "Help"}));
}

// Each row's shortcut, pressed in an editor of its own, runs its command
// once: the check sees its effect.
void MainMenuShortcutTest::expectEachRunsOnce(const std::vector<Row>& rows)
{
    // Each row starts an editor of its own at the small size, so a row's effect cannot leak into
    // the next one's check.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        start({}, EditorHarness::USER_PREPARED, EditorHarness::sSmallSize);
        // One frame before the row's preparation lets the fresh editor settle before any input
        // reaches it.
        mHarness->frame();
        row.before(*this);
        press(row.key, row.modifiers);
        row.check(*this);
    }
}

TEST_F(MainMenuShortcutTest, ShortcutsOfTheSceneAndProgramRunTheirCommandsOnce)
{
    expectEachRunsOnce({
        {"Ctrl+L adds a light", SDLK_l, KMOD_CTRL, nothing,
         [](MainMenuTest& t) { EXPECT_TRUE(t.scene().findObjectByName("Light 1")); }},
        {"Ctrl+K adds a camera", SDLK_k, KMOD_CTRL, nothing,
         [](MainMenuTest& t) { EXPECT_TRUE(t.scene().findObjectByName("Camera 1")); }},
        {"Ctrl+G groups", SDLK_g, KMOD_CTRL, nothing,
         [](MainMenuTest& t) { EXPECT_TRUE(t.scene().findObjectByName("Group")); }},
        {"F11 writes a capture", SDLK_F11, 0, [](MainMenuTest& t) { t.smallCaptures(); },
         [](MainMenuTest& t) {
             // screenshot000 alone proves one capture: a second run of the command would have
             // written screenshot001.
             EXPECT_TRUE(pathExists(t.harness().outputFolder() + "/screenshot000.png"));
             EXPECT_FALSE(pathExists(t.harness().outputFolder() + "/screenshot001.png"));
         }},
        {"Ctrl+F11 does nothing", SDLK_F11, KMOD_CTRL, [](MainMenuTest& t) { t.smallCaptures(); },
         [](MainMenuTest& t) { EXPECT_FALSE(pathExists(t.harness().outputFolder() + "/screenshot000.png")); }},
        {"Ctrl+R reloads the shaders", SDLK_r, KMOD_CTRL, nothing,
         [](MainMenuTest& t) { EXPECT_TRUE(t.harness().log().contains("shader reload complete")); }},
        {"Ctrl+Q quits", SDLK_q, KMOD_CTRL, nothing,
         [](MainMenuTest&) { EXPECT_EQ(EditorHarness::exits(), std::vector<int>{0}); }},
    });
}

TEST_F(MainMenuShortcutTest, ShortcutsOfTheViewAndWindowsRunTheirCommandsOnce)
{
    expectEachRunsOnce({
        {"Ctrl+U hides the guides", SDLK_u, KMOD_CTRL, nothing,
         [](MainMenuTest& t) {
             // Only the guides flag changes: the highlights stay on, and the menu's check mark
             // follows the flag.
             EXPECT_FALSE(t.editor().mViewport->mShowGuides);
             EXPECT_TRUE(t.editor().mViewport->mShowSelectionHighlights);
             EXPECT_FALSE(t.item("Show Guides")->checked);
         }},
        {"Shift+Ctrl+U hides the highlights", SDLK_u, KMOD_CTRL | KMOD_SHIFT, nothing,
         [](MainMenuTest& t) {
             EXPECT_TRUE(t.editor().mViewport->mShowGuides);
             EXPECT_FALSE(t.editor().mViewport->mShowSelectionHighlights);
         }},
        {"Ctrl+J shows the sky browser", SDLK_j, KMOD_CTRL, nothing,
         [](MainMenuTest& t) { EXPECT_FALSE(t.editor().mSkyBoxBrowser->getHidden()); }},
        {"Ctrl+P shows the capture settings only", SDLK_p, KMOD_CTRL,
         [](MainMenuTest& t) { t.editor().mPerfWindow->setHidden(true); },
         [](MainMenuTest& t) {
             EXPECT_FALSE(t.editor().mCaptureWindow->getHidden());
             EXPECT_TRUE(t.editor().mPerfWindow->getHidden());
         }},
        {"Shift+Ctrl+P shows the performance window only", SDLK_p, KMOD_CTRL | KMOD_SHIFT,
         [](MainMenuTest& t) { t.editor().mPerfWindow->setHidden(true); },
         [](MainMenuTest& t) {
             EXPECT_TRUE(t.editor().mCaptureWindow->getHidden());
             EXPECT_FALSE(t.editor().mPerfWindow->getHidden());
         }},
        {"Ctrl+, shows the preferences", SDLK_COMMA, KMOD_CTRL, nothing,
         [](MainMenuTest& t) { EXPECT_FALSE(t.editor().mPreferencesWindow->getHidden()); }},
        {"Space hides the interface once", SDLK_SPACE, 0,
         [](MainMenuTest& t) {
             // Keys reach the editor through the focused viewport, which
             // the window's centre shows.
             t.harness().driver().stroke(0, {{EditorHarness::sSmallSize[0] / 2, EditorHarness::sSmallSize[1] / 2}});
         },
         [](MainMenuTest& t) { EXPECT_TRUE(t.editor().mUIHidden); }},
        {"Ctrl+Return goes full screen", SDLK_RETURN, KMOD_CTRL, nothing,
         [](MainMenuTest& t) {
             // Both the editor's flag and the menu mark change, so the mark is kept in step with
             // the state.
             EXPECT_TRUE(t.editor().mFullScreen);
             EXPECT_TRUE(t.item("Full Screen")->checked);
         }},
    });
}

// A command's shortcut pressed while a text box is being edited: a rename
// of the group "part" in the outline ("Typed"), or its Position X field
// (1.25, typed 7). The scene as saved holds the group unedited.
class MainMenuEditTest : public MainMenuTest
{
protected:
    // One edit case: the key (or a drop) given while the rename or field edit is open, the answers
    // queued for its boxes, and what is checked after.
    struct Row {
        const char* how;
        // No key: the saved scene file is dropped on the window instead.
        SDL_Keycode key;
        // The SDL KMOD_ bits held with the key.
        uint16_t modifiers;
        // The answers to the boxes the command shows, in order.
        std::vector<int> answers;
        // What is done after the save, before the edit begins.
        std::function<void(MainMenuEditTest&)> before;
        // Runs after the key or drop; it reads the scene through edited() and unedited().
        std::function<void(MainMenuEditTest&)> check;
        // False for a key the box itself takes: the edit goes on.
        bool endsEdit = true;
    };

    // rename picks between the outline rename and the Position X field; both run the same table.
    void expectEachSeesTheEdit(bool rename);

    // The objects named "part" at Position X 1.25 as saved, and those that
    // bear the edit.
    int unedited() { return countObjects(false); }
    // unedited() counts "part" names at 1.25; edited() counts "Typed" names at 1.25 for a rename,
    // or "part" names at 7 for a field edit. A commit turns one unedited object into an edited
    // one.
    int edited() { return countObjects(true); }
    // The first box's text as recorded: title, colon and the question about unsaved changes.
    std::string questionBox(const char* title)
    {
        return std::string(title) + ": This scene has unsaved changes. Do you wish to save before continuing?";
    }
    const std::string& sceneFile() { return mSceneFile; }

private:
    // Walks every object in the scene; each object adds one when both its name prefix and its
    // position match the kind asked for.
    int countObjects(bool editedOnes)
    {
        int count = 0;
        scene().forAllObjects([&](SceneObject* object) {
            // A copy's name follows the name it was made from.
            const bool named = object->mName.rfind(editedOnes && mRename ? "Typed" : "part", 0) == 0;
            const float x = object->mLocalMatrix[12];
            // Exact float comparison holds because 1.25 and 7 are exact in binary and are only
            // ever typed or assigned, never computed.
            count += named && x == (editedOnes && !mRename ? 7.0f : 1.25f);
        });
        return count;
    }

    // Opens the outline's rename box on the selected group; the test stops here if the box does
    // not show.
    void beginRename()
    {
        // The group is the sole selection: a click on its name opens the box.
        mHarness->driver().stroke(0, {mHarness->rowPoint("part")});
        // Ten frames give the click time to turn into an open rename box before it is checked.
        mHarness->frames(10);
        ASSERT_FALSE(outline().getRenameBox()->getHidden());
    }

    void dropSceneFile()
    {
        // The drop point lies inside the window so the editor takes the file as a scene to open.
        mHarness->driver().drop(mSceneFile.c_str(), 640, 400);
        mHarness->frame();
    }

    void beginFieldEdit()
    {
        // The field is found by its shown text, the 1.25 set before the save, so the helper needs
        // the group selected and the properties shown.
        vesk::TextBox* box =
            corvane_test::findByLabel<vesk::TextBox>(*editor().mOutlineWindow->getProperties(), "1.25");
        ASSERT_NE(box, nullptr);
        float x = box->getBounds().getCenterX();
        float y = box->getBounds().getCenterY();
        // The box's bounds are in its parent's space; the driver clicks in window space, hence the
        // conversion.
        box->getParent()->makeWorldSpace(x, y);
        // A double click selects the whole text, which the typing replaces.
        for (int i = 0; i < 2; ++i)
            mHarness->driver().stroke(0, {{int(x), int(y)}});
        mHarness->frame();
        // Keys typed next only reach the field if it holds the focus; the test stops here
        // otherwise.
        ASSERT_EQ(vesk::GUI::getFocus().get(), box);
    }

    std::string mSceneFile;
    bool mRename = false;
};

// Each row's shortcut (or drop), given in an editor of its own while the edit is
// open, acts on the scene with the typed text in it, and no box is left
// holding the edit.
void MainMenuEditTest::expectEachSeesTheEdit(bool rename)
{
    // Kept on the fixture because countObjects, called from the rows' checks, needs to know which
    // edit to count.
    mRename = rename;
    // A change made before the edit begins, so undo has one earlier step to leave in place.
    const auto addLight = [](MainMenuEditTest& t) { t.addLightByShortcut(); };
    // Ctrl+N with No leaves a new scene: neither kind of object is found.
    const Row rows[] = {
        {"Ctrl+N asks, and No makes a new scene", SDLK_n, KMOD_CTRL, {WindowSystem::DIALOG_RESULT_NEGATIVE}, nullptr,
         [](MainMenuEditTest& t) {
             EXPECT_EQ(t.harness().boxes(), std::vector<std::string>{t.questionBox("New Scene")});
             EXPECT_EQ(t.edited() + t.unedited(), 0);
         }},
        {"Ctrl+O asks, and Cancel keeps the edited scene", SDLK_o, KMOD_CTRL, {WindowSystem::DIALOG_RESULT_CANCEL},
         nullptr,
         [](MainMenuEditTest& t) {
             EXPECT_EQ(t.harness().boxes(), std::vector<std::string>{t.questionBox("Open Scene")});
             EXPECT_EQ(t.edited(), 1);
         }},
        {"Ctrl+S saves the edit", SDLK_s, KMOD_CTRL, {}, nullptr,
         [](MainMenuEditTest& t) {
             ASSERT_TRUE(t.editor().loadScene(t.sceneFile().c_str()));
             EXPECT_EQ(t.edited(), 1);
         }},
        {"Ctrl+Z takes back the edit, not the change before it", SDLK_z, KMOD_CTRL, {}, addLight,
         [](MainMenuEditTest& t) {
             EXPECT_EQ(t.unedited(), 1);
             EXPECT_TRUE(t.scene().findObjectByName("Light 1"));
         }},
        {"Shift+Ctrl+Z finds nothing to redo after the edit", SDLK_z, KMOD_CTRL | KMOD_SHIFT, {},
         [](MainMenuEditTest& t) {
             t.addLightByShortcut();
             t.hold(SDLK_z, KMOD_CTRL);
         },
         [](MainMenuEditTest& t) {
             EXPECT_EQ(t.edited(), 1);
             EXPECT_FALSE(t.scene().findObjectByName("Light 1"));
         }},
        {"Ctrl+D duplicates the edited object", SDLK_d, KMOD_CTRL, {}, nullptr,
         [](MainMenuEditTest& t) { EXPECT_EQ(t.edited(), 2); }},
        {"Dropping a scene file asks, and Cancel keeps the edited scene", SDLK_UNKNOWN, 0,
         {WindowSystem::DIALOG_RESULT_CANCEL}, nullptr,
         [](MainMenuEditTest& t) {
             EXPECT_EQ(t.harness().boxes(), std::vector<std::string>{t.questionBox("Open Scene")});
             EXPECT_EQ(t.edited(), 1);
         }},
        {"Delete is the box's own key", SDLK_DELETE, 0, {}, nullptr,
         [](MainMenuEditTest& t) { EXPECT_EQ(t.unedited(), 1); }, false},
        {"Ctrl+A is the box's own key: it selects the whole text", SDLK_a, KMOD_CTRL, {}, nullptr,
         [](MainMenuEditTest& t) {
             EXPECT_EQ(t.unedited(), 1);
             EXPECT_EQ(t.edited(), 0);
             const auto* box = dynamic_cast<vesk::TextBox*>(vesk::GUI::getFocus().get());
             ASSERT_NE(box, nullptr);
             EXPECT_GT(std::strlen(box->getText()), 0u);
             EXPECT_EQ(box->getCaret(), 0u);
             EXPECT_EQ(box->getAnchor(), std::strlen(box->getText()));
         },
         false},
    };
    // Each row gets a fresh editor, a group named "part" at 1.25 and a saved file of its own named
    // after the row.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(rename ? "rename: " : "field: ") + row.how);
        start();
        mHarness->frame();
        // The reference keeps the group alive for the case; position 12 of the local matrix is the
        // value the Position X field shows.
        const SmartReference<SceneObject> part = addGroup("part", scene().mRoot.get());
        part->mLocalMatrix[12] = 1.25f;
        mSceneFile = mFolder.file(std::string(row.how) + ".cvscene");
        // Saving before the row's preparation makes the file hold the group unedited, as the rows'
        // checks expect.
        ASSERT_TRUE(editor().writeScene(mSceneFile.c_str()));
        if (row.before)
            row.before(*this);
        // The group is found by name again, as the before step may have changed the scene.
        select({scene().findObjectByName("part").get()});
        // Tab 0 shows the outline and its properties, where both edits begin.
        editor().selectTab(0);
        mHarness->frames(2);
        if (rename)
            beginRename();
        else
            beginFieldEdit();
        mHarness->driver().typeText(rename ? "Typed" : "7");
        mHarness->frame();
        // Answers are queued before the key, because the box comes up during the frame the key is
        // pressed in.
        for (const int answer : row.answers)
            mHarness->answerNextBox(answer);
        if (row.key == SDLK_UNKNOWN)
            dropSceneFile();
        else
            press(row.key, row.modifiers);
        row.check(*this);
        // The focus is still a text box exactly when the row expects the edit to go on.
        EXPECT_EQ(dynamic_cast<vesk::TextBox*>(vesk::GUI::getFocus().get()) != nullptr, !row.endsEdit);
        if (rename) {
            // For a rename the box itself must be hidden once the edit has ended, and shown while
            // it goes on.
            EXPECT_EQ(outline().getRenameBox()->getHidden(), row.endsEdit);
        }
    }
}

TEST_F(MainMenuEditTest, AShortcutDuringARenameActsOnTheTypedName)
{
    expectEachSeesTheEdit(true);
}

TEST_F(MainMenuEditTest, AShortcutDuringAFieldEditActsOnTheTypedValue)
{
    expectEachSeesTheEdit(false);
}

// A real click on the View title must open its menu wide enough for names and shortcuts, with the
// shortcut texts drawn dark.
TEST_F(MainMenuTest, AClickOnATitleOpensItsMenuWithTheShortcutTexts)
{
    start();
    mHarness->frame();
    vesk::MenuBar* bar = editor().mMainMenu->getMenuBar();
    // Index 2 is View, by the title order checked in the first test.
    const vesk::MenuBar::MenuRef* view = bar->getMenuRef(2);
    const float barHeight = editor().mMainMenu->getBounds().getHeight();
    const int x = static_cast<int>(view->x + view->width / 2.0f);
    // The bar spans the top barHeight units of the window in the driver's coordinates, so sHeight
    // minus half its height is its middle row.
    const int y = static_cast<int>(EditorHarness::sHeight - barHeight / 2.0f);
    mHarness->driver().stroke(0, {{x, y}});
    mHarness->frames(2);
    // An open menu is parented to the bar; the test stops if the click did not open it.
    ASSERT_EQ(view->menu->getParent().get(), bar) << "the View menu is open";
    const vesk::GUIRect menu = view->menu->getBounds();
    EXPECT_GT(menu.getWidth(), 150.0f) << "room for the names and the shortcut texts";
    // Dark text on the light menu: some texels in the shortcut column (the
    // right third) are much darker than the menu's face.
    int dark = 0;
    // Four texels are kept clear of each edge; the columns cover the right third of the menu,
    // where the shortcut texts lie.
    for (int py = static_cast<int>(menu.getY0()) + 4; py < static_cast<int>(menu.getY1()) - 4; ++py) {
        for (int px = static_cast<int>(menu.getX1() - menu.getWidth() / 3.0f); px < static_cast<int>(menu.getX1()) - 4; ++px)
            dark += mHarness->pixel(px, py)[1] < 60;
    }
    // Only the green channel is read: a texel counts as dark below 60, and more than 100 of them
    // show text in that column.
    EXPECT_GT(dark, 100);
}

// A key held down over four frames must fire its shortcut in the first frame only, so one light is
// added, not several.
TEST_F(MainMenuShortcutTest, AHeldKeyRunsItsShortcutInItsFirstFrameOnly)
{
    start();
    mHarness->driver().holdModifiers(KMOD_CTRL);
    mHarness->driver().keyDown(SDLK_l);
    mHarness->frames(4);
    mHarness->driver().keyUp(SDLK_l);
    mHarness->frame();
    EXPECT_TRUE(scene().findObjectByName("Light 1"));
    EXPECT_FALSE(scene().findObjectByName("Light 2"));
}

// New Scene (or Quit) on a changed scene asks first, and goes on only after
// No or a save that wrote the file. Each answer starts an editor of its own:
// New and Quit are cases of their own, so that neither runs near the limit
// of a case on a busy machine.
void MainMenuFileTest::expectGoesOnOnlyAfterNoOrASuccessfulSave(bool quit)
{
    // One answer to the unsaved-changes question, whether the scene already has a file, what the
    // panel does, and whether the command then goes on.
    struct Row {
        const char* how;
        int answer;
        bool saved;     // the scene has a file to save into
        bool panelSave; // otherwise the save panel names one (else it is cancelled)
        bool goesOn;
        bool unwritable = false; // the panel's path lies in a missing folder
    };
    // A cancelled panel or a failed write counts as no save, so the command stops; only No or a
    // written file lets it go on.
    const Row rows[] = {
        {"Yes and a saved scene", WindowSystem::DIALOG_RESULT_AFFIRMATIVE, true, false, true},
        {"Yes and a path from the panel", WindowSystem::DIALOG_RESULT_AFFIRMATIVE, false, true, true},
        {"Yes and a cancelled panel", WindowSystem::DIALOG_RESULT_AFFIRMATIVE, false, false, false},
        {"Yes and a write that fails", WindowSystem::DIALOG_RESULT_AFFIRMATIVE, false, true, false, true},
        {"No", WindowSystem::DIALOG_RESULT_NEGATIVE, false, false, true},
        {"Cancel", WindowSystem::DIALOG_RESULT_CANCEL, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(quit ? "Quit: " : "New: ") + row.how);
        start({}, EditorHarness::USER_PREPARED, EditorHarness::sSmallSize);
        // A row marked unwritable places the file in a "missing" folder that is never made, so the
        // write fails.
        const std::string file = mFolder.file(std::string(row.unwritable ? "missing/" : "") + row.how + ".cvscene");
        // A scene with a file skips the panel and saves into that file.
        if (row.saved) {
            ASSERT_TRUE(editor().writeScene(file.c_str()));
        }
        // The panel's recorder prints the path; exit 0 means the user chose it, 1 means the panel
        // was cancelled.
        mHarness->programs().addRecorder("zenity", row.panelSave ? 0 : 1, file + "\n");
        mHarness->frame();
        // The shortcut makes a change the editor counts, so the question comes.
        addLightByShortcut();
        mHarness->answerNextBox(row.answer);
        if (row.unwritable)
            mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        choose(quit ? "Quit" : "New Scene");
        // One box, or two when the write failed; the first is always the question.
        ASSERT_EQ(mHarness->boxes().size(), row.unwritable ? 2u : 1u);
        EXPECT_EQ(mHarness->boxes()[0],
                  quit ? "Quit: This scene has unsaved changes. Do you wish to save before quitting?"
                       : "New Scene: This scene has unsaved changes. Do you wish to save before continuing?");
        if (quit) {
            EXPECT_EQ(EditorHarness::exits(), row.goesOn ? std::vector<int>{0} : std::vector<int>{});
        } else {
            // After New Scene the light is gone exactly when the command went on.
            EXPECT_EQ(!scene().findObjectByName("Light 1"), row.goesOn);
        }
        // A file exists only after Yes with a path, from the scene or the panel, that could be
        // written. Example: Yes and a cancelled panel has neither, so no file.
        const bool written = row.answer == WindowSystem::DIALOG_RESULT_AFFIRMATIVE && (row.saved || row.panelSave) &&
                             !row.unwritable;
        EXPECT_EQ(pathExists(file), written);
        // Only the failed write logs the path it could not write to.
        EXPECT_EQ(mHarness->log().contains("cannot write to scene file '" + file + "'"), row.unwritable);
    }
}

TEST_F(MainMenuFileTest, NewGoesOnOnlyAfterNoOrASuccessfulSave)
{
    expectGoesOnOnlyAfterNoOrASuccessfulSave(false);
}

TEST_F(MainMenuFileTest, QuitGoesOnOnlyAfterNoOrASuccessfulSave)
{
    expectGoesOnOnlyAfterNoOrASuccessfulSave(true);
}

// Changes whose gestures end without a button release still become one undo step each and mark the
// scene as changed.
TEST_F(MainMenuTest, ChangesWhoseGestureEndsWithoutAReleaseAreOneUndoStepEach)
{
    // Each change is counted once its gesture ends, is taken back alone by
    // one undo, and makes the question about unsaved changes come.
    struct Row {
        const char* how;
        std::function<void(MainMenuTest&)> change;
        std::function<float(MainMenuTest&)> state;
        SDL_Keycode question;
        const char* title;
    };
    // The number of objects under the root, as a float to share the row's state signature.
    const auto objects = [](MainMenuTest& t) { return float(t.scene().mRoot->mChildren.size()); };
    const Row rows[] = {
        {"Ctrl+B imports through the panel, whose end lets the keys go",
         [](MainMenuTest& t) {
             // Exit 0 with the model's path is the panel choosing that model.
             t.harness().programs().addRecorder("zenity", 0, t.writeModel("panel.obj") + "\n");
             t.hold(SDLK_b, KMOD_CTRL);
         },
         objects, SDLK_q, "Quit"},
        {"a dropped model file",
         [](MainMenuTest& t) {
             t.harness().driver().drop(t.writeModel("dropped.obj").c_str(), 640, 400);
             t.harness().frame();
         },
         objects, SDLK_n, "New Scene"},
        {"eight notches of the wheel",
         [](MainMenuTest& t) {
             // Each notch gets a frame of its own, then a frame without one follows the eighth
             // before the state is read.
             for (int notch = 0; notch < 8; ++notch) {
                 t.harness().driver().wheel(1.0f);
                 t.harness().frame();
             }
             t.harness().frame();
         },
         [](MainMenuTest& t) { return t.editor().mViewport->getCurrentCamera()->mView.mFieldOfView; }, SDLK_q, "Quit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        start();
        // The pointer rests over the window's middle so the wheel and the drop reach the view.
        mHarness->driver().moveTo(640, 400);
        mHarness->frames(2);
        const float before = row.state(*this);
        // A fresh editor starts at a count of 1; one gesture must make it 2, however many frames
        // it spans.
        ASSERT_EQ(editor().mChangeCount, 1);
        row.change(*this);
        const float after = row.state(*this);
        EXPECT_NE(after, before);
        EXPECT_EQ(editor().mChangeCount, 2) << "one step for the whole gesture";
        // Undo must bring back the state before the gesture as a whole, and redo the state after
        // it.
        hold(SDLK_z, KMOD_CTRL);
        EXPECT_EQ(row.state(*this), before);
        hold(SDLK_z, KMOD_CTRL | KMOD_SHIFT);
        EXPECT_EQ(row.state(*this), after);
        // Cancel to the question: no exit, and the state after the gesture is kept.
        mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_CANCEL);
        hold(row.question, KMOD_CTRL);
        ASSERT_EQ(mHarness->boxes().size(), 1u);
        // Only the title and its colon are compared, as the rest of the text differs between Quit
        // and New Scene.
        EXPECT_EQ(mHarness->boxes()[0].substr(0, std::strlen(row.title) + 2), std::string(row.title) + ": ");
        EXPECT_TRUE(EditorHarness::exits().empty());
        EXPECT_EQ(row.state(*this), after);
    }
}

// The import and the duplicate are separate steps: the first undo leaves the imported model, the
// second removes it too.
TEST_F(MainMenuFileTest, AnImportThenADuplicateAreUndoneOneAtATime)
{
    start();
    mHarness->frame();
    const size_t children = scene().mRoot->mChildren.size();
    mHarness->programs().addRecorder("zenity", 0, writeModel("a.obj") + "\n");
    hold(SDLK_b, KMOD_CTRL);
    ASSERT_EQ(scene().mRoot->mChildren.size(), children + 1);
    hold(SDLK_d, KMOD_CTRL);
    ASSERT_EQ(scene().mRoot->mChildren.size(), children + 2);
    hold(SDLK_z, KMOD_CTRL);
    EXPECT_EQ(scene().mRoot->mChildren.size(), children + 1) << "the duplicate alone";
    hold(SDLK_z, KMOD_CTRL);
    EXPECT_EQ(scene().mRoot->mChildren.size(), children);
}

TEST_F(MainMenuFileTest, AChangeNotYetSnapshotIsTakenBeforeTheQuestionAndBeforeUndo)
{
    // A change whose gesture goes on (the button still held) when the
    // question comes or undo is asked for.
    for (const bool undo : {false, true}) {
        // A press held down over the view starts a gesture that is still open when the name is
        // changed directly.
        SCOPED_TRACE(undo ? "undo" : "quit");
        start();
        mHarness->frame();
        mHarness->driver().press(0, 640, 400);
        mHarness->frame();
        scene().mMainCamera->mName = "Held";
        if (undo) {
            // Undo with the button still held must take the rename back, so the change is recorded
            // before undoing.
            editor().historyRevert(-1);
            EXPECT_NE(scene().mMainCamera->mName, "Held");
        } else {
            // The question must come for the held change; Cancel keeps the program running.
            mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_CANCEL);
            choose("Quit");
            EXPECT_EQ(mHarness->boxes().size(), 1u);
            EXPECT_TRUE(EditorHarness::exits().empty());
        }
        // The release ends the gesture before the next pass starts a new editor.
        mHarness->driver().release(0, 640, 400);
        mHarness->frame();
    }
}

TEST_F(MainMenuFileTest, OpenAndADroppedSceneAskBeforeReplacingAChangedScene)
{
    struct Row {
        const char* how;
        bool drop;
        int answer;
        bool replaced;
    };
    const Row rows[] = {
        {"Open, Cancel", false, WindowSystem::DIALOG_RESULT_CANCEL, false},
        {"Open, No", false, WindowSystem::DIALOG_RESULT_NEGATIVE, true},
        {"a drop, Cancel", true, WindowSystem::DIALOG_RESULT_CANCEL, false},
        {"a drop, No", true, WindowSystem::DIALOG_RESULT_NEGATIVE, true},
    };
    // The other file is written from a fresh scene, then a new scene gets a light, so the two can
    // be told apart by the light.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        start();
        const std::string other = mFolder.file("other.cvscene");
        ASSERT_TRUE(editor().writeScene(other.c_str()));
        editor().newScene();
        mHarness->frame();
        addLightByShortcut();
        // The panel's recorder is set for every row, but only Open with No should run it.
        mHarness->programs().addRecorder("zenity", 0, other + "\n");
        mHarness->answerNextBox(row.answer);
        if (row.drop) {
            mHarness->driver().drop(other.c_str(), 640, 400);
            mHarness->frame();
        } else {
            hold(SDLK_o, KMOD_CTRL);
        }
        ASSERT_EQ(mHarness->boxes().size(), 1u);
        EXPECT_EQ(mHarness->boxes()[0],
                  "Open Scene: This scene has unsaved changes. Do you wish to save before continuing?");
        // The scene is replaced exactly when No was given, whether by Open or by a drop.
        EXPECT_EQ(scene().mPath == other, row.replaced);
        EXPECT_EQ(!scene().findObjectByName("Light 1"), row.replaced);
        // The panel opens only after a No to the question, and a drop never opens one.
        EXPECT_EQ(mHarness->programs().runs("zenity").size(), !row.drop && row.replaced ? 1u : 0u)
            << "the panel opens after the question only";
    }
}

// A file that fails to read must leave the changed scene, its path, the window title and the undo
// history as they were.
TEST_F(MainMenuFileTest, AFileThatDoesNotReadLeavesTheChangedSceneThroughOpenDropAndRevert)
{
    enum How { HOW_OPEN, HOW_DROP, HOW_REVERT };
    const char* const names[] = {"Open", "a drop", "Revert"};
    for (const How how : {HOW_OPEN, HOW_DROP, HOW_REVERT}) {
        SCOPED_TRACE(names[how]);
        start();
        const std::string saved = mFolder.file("saved.cvscene");
        const std::string corrupt = mFolder.file("corrupt.cvscene");
        // Text that is no scene at all, so the read fails at once.
        writeWholeFile(corrupt, "not a scene at all");
        mHarness->frame();
        ASSERT_TRUE(editor().writeScene(saved.c_str()));
        addLightByShortcut();
        const std::string title = mHarness->window().title();
        // The question first (Revert's own, or the one of a changed scene),
        // then the read error.
        mHarness->answerNextBox(how == HOW_REVERT ? WindowSystem::DIALOG_RESULT_AFFIRMATIVE
                                                  : WindowSystem::DIALOG_RESULT_NEGATIVE);
        // The second answer closes the read error box.
        mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        if (how == HOW_REVERT) {
            // The scene's own file is spoiled after the save, so Revert meets an unreadable file.
            writeWholeFile(saved, "gone bad");
            choose("Revert...");
        } else if (how == HOW_DROP) {
            mHarness->driver().drop(corrupt.c_str(), 640, 400);
            mHarness->frame();
        } else {
            mHarness->programs().addRecorder("zenity", 0, corrupt + "\n");
            choose("Open Scene...");
        }
        ASSERT_EQ(mHarness->boxes().size(), 2u);
        // The second box is the read error; only its title is compared.
        EXPECT_EQ(mHarness->boxes()[1].substr(0, 18), "Scene Read Error: ");
        EXPECT_TRUE(scene().findObjectByName("Light 1"));
        EXPECT_EQ(scene().mPath, saved);
        EXPECT_EQ(mHarness->window().title(), title);
        // The count still holds the light's step, and undo takes it back, so the history survived
        // the failed read.
        EXPECT_EQ(editor().mChangeCount, 2);
        hold(SDLK_z, KMOD_CTRL);
        EXPECT_FALSE(scene().findObjectByName("Light 1")) << "the history is kept";
        EXPECT_EQ(editor().mChangeCount, 1);
    }
}

// Quit on an unchanged scene exits at once without a box; closing the window on a changed scene
// asks, and Cancel refuses the close.
TEST_F(MainMenuFileTest, QuitWithoutChangesAsksNothingAndClosingTheWindowQuits)
{
    start();
    mHarness->frame();
    choose("Quit");
    EXPECT_TRUE(mHarness->boxes().empty());
    EXPECT_EQ(EditorHarness::exits(), std::vector<int>{0});

    start();
    mHarness->frame();
    addLightByShortcut();
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_CANCEL);
    // close returns false when the close is refused; exits stay empty.
    EXPECT_FALSE(mHarness->corvane().close(mHarness->window())) << "Cancel keeps the program running";
    EXPECT_TRUE(EditorHarness::exits().empty());
    ASSERT_EQ(mHarness->boxes().size(), 1u);
}

// A scene never saved has no file, so Save opens the panel; the path the panel prints becomes the
// scene's path.
TEST_F(MainMenuFileTest, SaveOpensThePanelForANeverSavedSceneAndRevertReloads)
{
    start();
    const std::string file = mFolder.file("panel.cvscene");
    mHarness->programs().addRecorder("zenity", 0, file + "\n");
    choose("Save Scene");
    EXPECT_TRUE(pathExists(file));
    EXPECT_EQ(scene().mPath, file);

    scene().mMainCamera->mName = "Edited";
    // No to Revert's question keeps the edit; Yes reloads the saved file and drops it.
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_NEGATIVE);
    choose("Revert...");
    EXPECT_EQ(scene().mMainCamera->mName, "Edited");
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    choose("Revert...");
    EXPECT_NE(scene().mMainCamera->mName, "Edited");
    EXPECT_EQ(mHarness->boxes().back(),
              corvane_test::recordedBox("Revert Scene", "Would you like to revert the scene to the last save? Any "
                                                        "unsaved changes will be lost."));

    // A new scene has an empty path, so Revert logs that it could not revert to an empty file
    // name.
    start();
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    choose("Revert...");
    EXPECT_TRUE(mHarness->log().contains("could not revert to file \"\""));
}

TEST_F(MainMenuFileTest, ImportingTwoFilesShowsTheSceneTab)
{
    start();
    const std::string a = mFolder.file("a.obj");
    const std::string b = mFolder.file("b.obj");
    writeWholeFile(a, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    writeWholeFile(b, "v 0 0 1\nv 1 0 1\nv 0 1 1\nf 1 2 3\n");
    editor().selectTab(1);
    const size_t children = scene().mRoot->mChildren.size();
    // Two lines from the panel are two files chosen; both are imported, and the outline tab comes
    // forward.
    mHarness->programs().addRecorder("zenity", 0, a + "\n" + b + "\n");
    choose("Import Mesh...");
    EXPECT_EQ(editor().mTabSelector->getSelectedTab(), 0);
    EXPECT_EQ(scene().mRoot->mChildren.size(), children + 2u);
}

// Hide/Show acts on the whole selection at once; Show All clears the hidden flag everywhere,
// built-ins included.
TEST_F(MainMenuTest, HideShowAndShowAll)
{
    start();
    SceneObject* root = scene().mRoot.get();
    const SmartReference<SceneObject> a = addGroup("a", root);
    const SmartReference<SceneObject> b = addGroup("b", root);
    // b starts hidden while a is shown, so the selection below is mixed.
    b->setHidden(true, true);

    select({});
    choose("Hide/Show Selection");
    // With nothing selected the command changes nothing.
    EXPECT_FALSE(a->mFlags & SceneObject::FLAG_HIDDEN) << "an empty selection does nothing";

    select({a.get(), b.get()});
    // The mixed selection ends all hidden, and a second choice shows them all: one state for every
    // selected object.
    choose("Hide/Show Selection");
    EXPECT_TRUE(a->mFlags & SceneObject::FLAG_HIDDEN);
    EXPECT_TRUE(b->mFlags & SceneObject::FLAG_HIDDEN);
    choose("Hide/Show Selection");
    EXPECT_FALSE(a->mFlags & SceneObject::FLAG_HIDDEN);
    EXPECT_FALSE(b->mFlags & SceneObject::FLAG_HIDDEN);

    a->setHidden(true, true);
    // The sky is a built-in; Show All must show it too.
    scene().mSky->setHidden(true, true);
    choose("Show All");
    EXPECT_FALSE(a->mFlags & SceneObject::FLAG_HIDDEN);
    EXPECT_FALSE(scene().mSky->mFlags & SceneObject::FLAG_HIDDEN);
}

// Framing the view's own camera leaves it in place; a light is framed by its position; Frame Scene
// with no mesh frames empty bounds.
TEST_F(MainMenuTest, FramingLeavesTheViewForTheCameraAloneAndCountsALightAsItsPosition)
{
    start();
    vesk::CameraSceneObject* camera = editor().mViewport->getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const matrix before = camera->getWorldTransform();

    select({camera});
    choose("Frame Selection");
    // A tolerance of 0: the camera is not moved at all when it frames itself.
    EXPECT_TRUE(corvane_test::matrixNear(camera->getWorldTransform(), before, 0.0f));

    const SmartReference<SceneObject> light = new vesk::LightSceneObject(&scene());
    matrix place;
    // Translation 40 along x, far enough from the origin for the view to move visibly.
    place[12] = 40.0f;
    light->setWorldTransform(place);
    scene().addObject(light);
    select({light.get()});
    choose("Frame Selection");
    const matrix onLight = camera->getWorldTransform();
    EXPECT_FALSE(corvane_test::matrixNear(onLight, before, 1e-3f)) << "the view moves to the light";

    choose("Frame Scene");
    const matrix onScene = camera->getWorldTransform();
    EXPECT_FALSE(corvane_test::matrixNear(onScene, onLight, 1e-3f)) << "no mesh: the origin is framed";
    // The camera is put back where framing the light left it, then frames default bounds; matching
    // the menu's result shows Frame Scene framed those bounds.
    camera->setWorldTransform(onLight);
    camera->frameBounds(vesk::AxisBounds());
    EXPECT_TRUE(corvane_test::matrixNear(onScene, camera->getWorldTransform(), 1e-5f));
}

// A model far from the origin is framed alone, as the import framed it.
TEST_F(MainMenuTest, FrameSceneFramesAFarModelAsTheImportDid)
{
    start();
    const std::string model = mFolder.file("far.obj");
    // A 3 x 3 triangle about 2500 units out along x.
    writeWholeFile(model, "v 2500 0 0\nv 2503 0 0\nv 2500 3 0\nf 1 2 3\n");
    ASSERT_TRUE(editor().importModel(model.c_str()));
    vesk::CameraSceneObject* camera = editor().mViewport->getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const matrix imported = camera->getWorldTransform();
    matrix away = imported;
    // Only the translation is cleared, so a match afterwards shows Frame Scene moved the camera
    // back to the import's framing.
    away[12] = away[13] = away[14] = 0.0f;
    camera->setWorldTransform(away);
    choose("Frame Scene");
    EXPECT_TRUE(corvane_test::matrixNear(camera->getWorldTransform(), imported, 1e-3f));
    // The triangle's box is 3 by 3 by 0, whose diagonal is sqrt(9 + 9) = sqrt(18), about 4.243;
    // 1.4 times that is about 5.94, which the origin would not give.
    EXPECT_NEAR(camera->getOrbitRadius(), 1.4f * std::sqrt(18.0f), 1e-3f) << "the triangle's box alone";
}

// parent and child both lie under root, while nested lies under holder, so the selection below
// mixes depths and parents.
TEST_F(MainMenuTest, GroupingMovesTopmostNonBuiltInObjectsUnderTheLastParent)
{
    start();
    SceneObject* root = scene().mRoot.get();
    const SmartReference<SceneObject> parent = addGroup("parent", root);
    const SmartReference<SceneObject> child = addGroup("child", parent.get());
    const SmartReference<SceneObject> holder = addGroup("holder", root);
    const SmartReference<SceneObject> nested = addGroup("nested", holder.get());

    select({});
    // With nothing selected an empty group is made under the root and becomes the sole selection.
    choose("Group Selection");
    SmartReference<SceneObject> group = scene().findObjectByName("Group");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->mParent, root);
    EXPECT_TRUE(group->mChildren.empty());
    ASSERT_EQ(outline().getSelection().size(), 1u);
    EXPECT_EQ(outline().getSelection()[0], group);
    // Renamed so the next search by "Group" finds the new group only.
    group->mName = "empty";

    // nested, the last selected object that is not built in, decides the group's parent: holder.
    select({parent.get(), child.get(), scene().mSky, nested.get()});
    choose("Group Selection");
    group = scene().findObjectByName("Group");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->mParent, holder.get()) << "under the later object's parent";
    EXPECT_EQ(parent->mParent, group.get());
    // child is under a selected parent, so it moves with parent and keeps it as its parent.
    EXPECT_EQ(child->mParent, parent.get()) << "a child goes with its parent";
    EXPECT_EQ(nested->mParent, group.get());
    EXPECT_EQ(scene().mSky->mParent, root) << "built-ins never move";
    EXPECT_EQ(editor().mTabSelector->getSelectedTab(), 0);
}

// Lights take the lowest free number: with 1 and 3 taken, the next two are 2 and 4. A new camera
// copies the current view.
TEST_F(MainMenuTest, NewLightsTakeTheFirstFreeNumberAndNewCamerasTheView)
{
    start();
    for (const char* name : {"Light 1", "Light 3"}) {
        const SmartReference<SceneObject> light = new vesk::LightSceneObject(&scene());
        light->mName = name;
        scene().addObject(light);
    }
    choose("New Light");
    EXPECT_TRUE(scene().findObjectByName("Light 2"));
    choose("New Light");
    EXPECT_TRUE(scene().findObjectByName("Light 4"));
    // The newest light is last in the selection.
    EXPECT_EQ(outline().getSelection().back()->mName, "Light 4");

    vesk::CameraSceneObject* old = editor().mViewport->getCurrentCamera();
    matrix place;
    // A camera moved 3 along x with a 30 degree field, so the copy can be checked on transform and
    // field of view.
    place[12] = 3.0f;
    old->setWorldTransform(place);
    old->mView.mFieldOfView = 30.0f;
    choose("New Camera");
    vesk::CameraSceneObject* now = editor().mViewport->getCurrentCamera();
    ASSERT_NE(now, old);
    EXPECT_EQ(now->mName, "Camera 1");
    EXPECT_EQ(now->mView.mFieldOfView, 30.0f);
    EXPECT_EQ(now->getOrbitRadius(), old->getOrbitRadius());
    EXPECT_TRUE(corvane_test::matrixNear(now->getWorldTransform(), place, 1e-5f));
    EXPECT_EQ(outline().getSelection().back().get(), now);
}

class TurntableTest : public MainMenuTest
{
protected:
    // Three frames of a small capture; the progress window cancels after
    // the given number of reports.
    void setUp(int mode, bool clockwise, int cancelAfter = 1000)
    {
        start();
        smallCaptures();
        vesk::DocumentSceneObject& document = *scene().mDocument;
        document.mTurntableMode = mode;
        document.mTurntableClockwise = clockwise;
        document.mTurntableFrameRate = 3;
        document.mTurntableDuration = 1.0f;
        // The sky starts turned 30 degrees so restoring it is told apart from resetting it.
        mSkyStart = rotationY(30.0f);
        scene().mSky->mLocalMatrix = mSkyStart;
        scene().mSky->checkChildTransforms();
        mReports.clear();
        // Each turntable gets a TestProgressWindow; the title is kept so a test can see whether a
        // window was made at all.
        mHarness->window().mProgressWindows = [this, cancelAfter](const char* title) {
            mTitles.push_back(title);
            return new TestProgressWindow(editor(), cancelAfter, mReports, mOnReport);
        };
    }

    // Tolerance 0: after a turntable the extra matrix is the default one and the sky is exactly as
    // set up.
    void expectRestored()
    {
        EXPECT_TRUE(corvane_test::matrixNear(scene().mDocument->mRenderOptions.mExtraWorldMatrix, matrix(), 0.0f));
        EXPECT_TRUE(corvane_test::matrixNear(scene().mSky->mLocalMatrix, mSkyStart, 0.0f));
    }

    matrix mSkyStart;
    std::vector<TestProgressWindow::Report> mReports;
    std::vector<std::string> mTitles;
    std::function<void()> mOnReport;
};

TEST_F(TurntableTest, FramesTurnPerModeAndDirection)
{
    struct Row {
        int mode;
        bool clockwise;
        // extra and sky are degrees per frame; the expected matrix of frame i is the rate times i,
        // the sky's added to its starting 30.
        float extra;   // degrees per frame of the view's extra matrix
        float sky;     // degrees per frame of the sky, after its 30
    };
    // Mode 0 turns the view and the sky opposite ways, mode 1 the view only, mode 2 the sky only;
    // clockwise flips the signs. Example: mode 0 clockwise, frame 2: view -240, sky 30 + 240 =
    // 270.
    const Row rows[] = {
        {0, true, -120.0f, 120.0f}, {0, false, 120.0f, -120.0f}, {1, true, 120.0f, 0.0f},
        {1, false, -120.0f, 0.0f},  {2, true, 0.0f, -120.0f},    {2, false, 0.0f, 120.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("mode " + std::to_string(row.mode) + (row.clockwise ? " clockwise" : " counter-clockwise"));
        setUp(row.mode, row.clockwise);
        choose("Turntable");
        EXPECT_EQ(mTitles.back(), "Rendering Turntable...");
        ASSERT_EQ(mReports.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // Progress is reported before each frame: 0, 1/3, 2/3.
            EXPECT_FLOAT_EQ(mReports[i].progress, float(i) / 3.0f);
            EXPECT_TRUE(corvane_test::matrixNear(mReports[i].extra, rotationY(row.extra * float(i)), 1e-4f)) << i;
            // In mode 1 the sky must stay at its start for every frame.
            const matrix sky = row.mode == 1 ? mSkyStart : rotationY(30.0f + row.sky * float(i));
            EXPECT_TRUE(corvane_test::matrixNear(mReports[i].sky, sky, 1e-4f)) << i;
        }
        expectRestored();
    }
}

TEST_F(TurntableTest, WritesNumberedFramesInTheNextFreeFolder)
{
    setUp(0, true);
    const std::string output = mHarness->outputFolder();
    // turntable000 is taken before the run, so the output must go to a later number.
    std::filesystem::create_directories(output + "/turntable000");
    choose("Turntable");
    // Another test may have taken numbers already: the first new folder.
    std::string folder;
    // Numbers taken by earlier runs are skipped: the first folder found after 000 counts.
    for (int id = 1; id < 1000 && folder.empty(); ++id) {
        char name[32];
        std::snprintf(name, sizeof(name), "/turntable%.3d", id);
        if (pathExists(output + name))
            folder = output + name;
    }
    ASSERT_FALSE(folder.empty());
    for (const char* frame : {"/turntable000.png", "/turntable001.png", "/turntable002.png"})
        EXPECT_TRUE(pathExists(folder + frame)) << frame;
    // Three frames only, numbered from 000.
    EXPECT_FALSE(pathExists(folder + "/turntable003.png"));
    EXPECT_FALSE(pathExists(output + "/turntable000/turntable000.png")) << "an existing folder is skipped";
}

TEST_F(TurntableTest, ACancelOrNoFramesRestoreTheMatrices)
{
    setUp(0, true, 2);
    choose("Turntable");
    // The window cancels on its second report, so frames 000 and 001 come, then the stop.
    EXPECT_EQ(mReports.size(), 2u) << "frames 000 and 001, then the cancel";
    expectRestored();

    // Zero, negative, NaN and infinite durations all give no frames; the matrices still end
    // restored.
    const float durations[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};
    for (const float duration : durations) {
        setUp(2, true);
        scene().mDocument->mTurntableDuration = duration;
        choose("Turntable");
        EXPECT_TRUE(mReports.empty()) << duration;
        expectRestored();
    }
}

TEST(TurntableFrames, TheCountIsHeldToAPositiveFiniteNumberAtMostTheLimit)
{
    struct Row {
        int32_t rate;
        float duration;
        int32_t frames;
    };
    // The frame count is the rate times the duration, truncated: 30 x 0.5 = 15 and 7 x 0.1 = 0.7,
    // giving 0. A product past float range, as 2147483647 x 3e38, gives 0, while a finite one over
    // the limit, as 60 x 1e6, is held to sFrameLimit.
    const Row rows[] = {
        {30, 1.0f, 30},
        {30, 0.0f, 0},
        {30, -2.0f, 0},
        {0, 5.0f, 0},
        {30, 0.5f, 15},
        {7, 0.1f, 0},
        {30, std::numeric_limits<float>::quiet_NaN(), 0},
        {30, std::numeric_limits<float>::infinity(), 0},
        {2147483647, 3.0e38f, 0},
        {60, 1.0e6f, vesk::EditorTurntable::sFrameLimit},
    };
    for (const Row& row : rows)
        EXPECT_EQ(vesk::EditorTurntable::frameCount(row.rate, row.duration), row.frames)
            << row.rate << " x " << row.duration;
}

TEST_F(TurntableTest, FoldersAndFramesThatCannotBeWrittenAreLogged)
{
    setUp(0, true);
    // A plain file takes the output folder's place, so the turntable's folder cannot be made under
    // it.
    const std::string blocked = mFolder.file("blocked");
    writeWholeFile(blocked, "a file where the output folder should be");
    editor().mPreferences.outputDirectory = blocked;
    // The answer closes the box that says the turntable was not written.
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    choose("Turntable");
    EXPECT_TRUE(mReports.empty());
    ASSERT_EQ(mHarness->boxes().size(), 1u);
    // Line feeds are removed before comparing, since the box text may be wrapped; only the start
    // is checked, as the folder's number varies.
    EXPECT_EQ(corvane_test::withoutLineFeeds(mHarness->boxes()[0])
                  .find("Turntable Not Written: The turntable could not be written to \"" + blocked + "/turntable"),
              0u)
        << mHarness->boxes()[0];
    // The log must hold one line with both the folder path and the turntable note.
    bool logged = false;
    for (const std::string& line : mHarness->log().lines())
        logged = logged || (line.find("cannot create folder '" + blocked + "/turntable") == 0 &&
                            line.find("' for turntable output") != std::string::npos);
    EXPECT_TRUE(logged);

    // Frame 001's name taken by a folder once frame 000 is written.
    setUp(0, true);
    const std::string output = mHarness->outputFolder();
    std::string folder;
    // The hook runs on each report; on the first it finds the new turntable folder in the output
    // folder and puts a folder where frame 001's file would go. Later calls return early.
    mOnReport = [&]() {
        if (!folder.empty())
            return;
        for (const auto& entry : std::filesystem::directory_iterator(output))
            folder = entry.path().string();
        std::filesystem::create_directories(folder + "/turntable001.png/inside");
    };
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    choose("Turntable");
    ASSERT_FALSE(folder.empty());
    // One box for the whole turntable naming the frame that failed, with the system's reason.
    EXPECT_EQ(mHarness->boxes(),
              std::vector<std::string>{corvane_test::recordedBox(
                  "Turntable Not Written",
                  "The turntable could not be written to \"" + folder + "/turntable001.png\": Is a directory.")});
    EXPECT_TRUE(mHarness->log().contains("cannot write turntable frame " + folder + "/turntable001.png"));
    EXPECT_TRUE(pathExists(folder + "/turntable000.png"));
    // The failed frame does not end the turntable: frame 002 is written and all three frames are
    // reported.
    EXPECT_TRUE(pathExists(folder + "/turntable002.png")) << "the next frames are written";
    EXPECT_EQ(mReports.size(), 3u);
}

TEST_F(TurntableTest, AFullDiskShowsOneBoxForTheWholeTurntable)
{
    setUp(0, true);
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    {
        // A file size limit of 16 holds only inside this block, so every frame of the turntable
        // fails to write.
        corvane_test::FileSizeLimit full(16);
        choose("Turntable");
    }
    EXPECT_EQ(mReports.size(), 3u) << "every frame is tried";
    ASSERT_EQ(mHarness->boxes().size(), 1u);
    const std::string box = corvane_test::withoutLineFeeds(mHarness->boxes()[0]);
    EXPECT_EQ(box.find("Turntable Not Written: The turntable could not be written to \"" + mHarness->outputFolder() +
                       "/turntable"),
              0u)
        << box;
    const std::string end = "/turntable000.png\": File too large.";
    // The box keeps the first failure: frame 000.
    EXPECT_EQ(box.substr(box.size() - end.size()), end) << "the first frame that failed";
    expectRestored();
}

TEST_F(TurntableTest, WithoutAnOutputFolderNothingIsRendered)
{
    setUp(0, true);
    // With no output folder the turntable stops before making a progress window and logs the
    // reason.
    editor().mPreferences.outputDirectory.clear();
    choose("Turntable");
    EXPECT_TRUE(mTitles.empty()) << "no progress window";
    EXPECT_TRUE(mReports.empty());
    EXPECT_TRUE(mHarness->log().contains("no folder for captures: set one in the preferences"));
    expectRestored();
}

TEST_F(TurntableTest, APressOnTheProgressWindowsCancelEndsItAfterTheFrameInHand)
{
    setUp(0, true);
    const std::string output = mHarness->outputFolder();
    // The shell's own window, with a press on its button waiting in the queue.
    mHarness->window().mProgressWindows = [](const char* title) {
        vesk::ProgressWindowSDL* window = new vesk::ProgressWindowSDL(title);
        SDL_Event press = {};
        // A left button press inside the window's cancel button, 8 units in from its corner; the
        // window id is 0 when the window has no SDL window.
        press.button = {SDL_MOUSEBUTTONDOWN,
                        0,
                        window->getWindow() ? SDL_GetWindowID(window->getWindow()) : 0,
                        0,
                        SDL_BUTTON_LEFT,
                        SDL_PRESSED,
                        1,
                        0,
                        vesk::ProgressWindowSDL::BUTTON_X + 8,
                        vesk::ProgressWindowSDL::BUTTON_Y + 8};
        // The press waits in the SDL queue until the window reads its events.
        SDL_PushEvent(&press);
        return window;
    };
    choose("Turntable");
    std::vector<std::string> frames;
    for (const auto& folder : std::filesystem::directory_iterator(output)) {
        for (const auto& frame : std::filesystem::directory_iterator(folder.path()))
            frames.push_back(frame.path().filename().string());
    }
    // Frame 000 is finished before the press is read, so it is the only frame written.
    EXPECT_EQ(frames, std::vector<std::string>{"turntable000.png"});
    expectRestored();
}

// The box after a capture of the size at 1x sampling that memory could not
// carry.
std::string noMemoryBox(unsigned width, unsigned height)
{
    // Width and height appear in the message as given; the sampling in the text stays at 1x.
    return corvane_test::recordedBox("Capture Not Made",
                                     "A capture of " + std::to_string(width) + " x " + std::to_string(height) +
                                         " pixels at 1x sampling could not be made: there is not enough memory "
                                         "for it. Try a smaller size: fewer samples take less time, but no less "
                                         "memory.");
}

// A capture during which the device refuses anything for memory, by its own
// check or by the driver, in its first tile or a later one, stops there:
// no file, and a box naming the size, the sampling and memory; a smaller
// capture right after is made.
TEST_F(MainMenuTest, ACaptureRefusedForMemoryStopsThereAndSaysSo)
{
    using corvane_test::RefusingSceneRender;
    start();
    const SmartReference<RefusingSceneRender> refusing = new RefusingSceneRender();
    editor().mSceneRender = refusing;
    vesk::DocumentSceneObject& document = *scene().mDocument;
    const std::string shot = mHarness->outputFolder() + "/screenshot000.png";
    // Two tiles wide: four tiles of one sample each.
    const uint32_t width = vesk::ImageCapture::sMaxTileSize + 2;
    // render is the index of the render call that is refused; by picks whether the device's own
    // check or the driver refuses.
    const struct {
        unsigned render;
        RefusingSceneRender::By by;
    } cases[] = {
        {0, RefusingSceneRender::BY_CHECK},
        {0, RefusingSceneRender::BY_DRIVER},
        {2, RefusingSceneRender::BY_DRIVER},
        {3, RefusingSceneRender::BY_CHECK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("render " + std::to_string(c.render) +
                     (c.by == RefusingSceneRender::BY_CHECK ? " by the check" : " by the driver"));
        // Resetting to the small capture first keeps each case's sizes independent of the one
        // before.
        smallCaptures();
        document.mCaptureWidth = width;
        // Arms the refusal for this case only; the smaller capture after it must succeed.
        refusing->arm(c.render, c.by);
        const size_t shown = mHarness->boxes().size();
        mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        choose("Image");
        // The refused render is the last one made: render + 1 calls in all.
        EXPECT_EQ(refusing->renders(), c.render + 1) << "the tiles after the refusal are not drawn";
        ASSERT_EQ(mHarness->boxes().size(), shown + 1);
        EXPECT_EQ(mHarness->boxes().back(), noMemoryBox(width, 12));
        EXPECT_FALSE(pathExists(shot));

        // The capture that follows is back to 16 x 12 and writes its file without a box.
        smallCaptures();
        choose("Image");
        EXPECT_EQ(mHarness->boxes().size(), shown + 1);
        EXPECT_TRUE(pathExists(shot)) << "the smaller capture after it";
        // The shot is removed so the next case's check of no file means something.
        std::filesystem::remove(shot);
    }
}

// A turntable frame that memory cannot carry ends the turntable: the frames
// before it stay, its progress window closes, and then a box says why; the
// view and the sky are restored, and the next turntable is whole.
TEST_F(TurntableTest, AFrameRefusedForMemoryEndsItWithABoxAfterItsProgressWindow)
{
    using corvane_test::RefusingSceneRender;
    setUp(0, true);
    const SmartReference<RefusingSceneRender> refusing = new RefusingSceneRender();
    editor().mSceneRender = refusing;
    // The boxes shown when the progress window closed.
    size_t boxesAtClose = SIZE_MAX;
    // Records how many boxes had been shown at the moment the progress window is destroyed, to
    // prove the box comes after the window closes.
    struct ClosingProgressWindow : TestProgressWindow
    {
        using TestProgressWindow::TestProgressWindow;
        // Both pointers are set by the factory right after construction, before the turntable can
        // destroy the window.
        ~ClosingProgressWindow() override { *boxesAtClose = harness->boxes().size(); }
        size_t* boxesAtClose = nullptr;
        EditorHarness* harness = nullptr;
    };
    mHarness->window().mProgressWindows = [&](const char*) {
        ClosingProgressWindow* window = new ClosingProgressWindow(editor(), 1000, mReports, mOnReport);
        window->boxesAtClose = &boxesAtClose;
        window->harness = mHarness.get();
        return window;
    };
    // The second render is refused, so frame 000 is drawn and the refusal comes with frame 001.
    refusing->arm(1, RefusingSceneRender::BY_DRIVER);
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    choose("Turntable");
    EXPECT_EQ(refusing->renders(), 2u);
    EXPECT_EQ(mReports.size(), 1u) << "frame 000 only";
    // No box had been shown when the window closed, so the box came after it.
    EXPECT_EQ(boxesAtClose, 0u);
    EXPECT_EQ(mHarness->boxes(), std::vector<std::string>{noMemoryBox(16, 12)});
    std::vector<std::string> frames;
    for (const auto& folder : std::filesystem::directory_iterator(mHarness->outputFolder())) {
        for (const auto& frame : std::filesystem::directory_iterator(folder.path()))
            frames.push_back(frame.path().filename().string());
    }
    EXPECT_EQ(frames, std::vector<std::string>{"turntable000.png"});
    expectRestored();

    // The next turntable runs all three frames without a new box.
    mReports.clear();
    choose("Turntable");
    EXPECT_EQ(mReports.size(), 3u);
    EXPECT_EQ(mHarness->boxes().size(), 1u);
}

TEST_F(MainMenuTest, HelpOpensTheReadmeAndTheLogAndReloadsLog)
{
    start();
    // The recorder takes the place of xdg-open; exit 0 means it opened the file.
    mHarness->programs().addRecorder("xdg-open", 0);
    choose("Tutorials");
    // The run is waited for before its arguments are read.
    ASSERT_TRUE(mHarness->programs().waitForRun("xdg-open"));
    // The readme is given by an absolute path in the program's folder.
    const std::string readme = std::string(vesk::FilePath::getAppDirectory()) + "/README.md";
    EXPECT_EQ(readme.front(), '/');
    EXPECT_EQ(mHarness->programs().arguments("xdg-open"), std::vector<std::string>{readme});

    start();
    mHarness->programs().addRecorder("xdg-open", 0);
    choose("View Log");
    ASSERT_TRUE(mHarness->programs().waitForRun("xdg-open"));
    // View Log opens log.txt in the user folder.
    EXPECT_EQ(mHarness->programs().arguments("xdg-open"), std::vector<std::string>{mHarness->userFolder() + "/log.txt"});

    choose("Reload Shaders");
    EXPECT_TRUE(mHarness->log().contains("reloading shaders..."));
    EXPECT_TRUE(mHarness->log().contains("shader reload complete"));
}

TEST_F(MainMenuTest, AboutShowsCentredAndAReleaseOverItHidesIt)
{
    start();
    mHarness->frame();
    // The About window is made on its first use only.
    EXPECT_EQ(editor().mAboutWindow, nullptr);
    choose("About");
    vesk::AboutWindow* about = editor().mAboutWindow;
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->getHidden());
    const vesk::GUIRect bounds = about->getBounds();
    // A fixed 302 x 202 window centred within one unit of the window's middle.
    EXPECT_EQ(bounds.getWidth(), 302.0f);
    EXPECT_EQ(bounds.getHeight(), 202.0f);
    EXPECT_NEAR(bounds.getCenterX(), EditorHarness::sWidth / 2.0f, 1.0f);
    EXPECT_NEAR(bounds.getCenterY(), EditorHarness::sHeight / 2.0f, 1.0f);
    mHarness->frame();
    const auto inside = mHarness->pixel(EditorHarness::sWidth / 2, EditorHarness::sHeight / 2 + 40);
    // 40 units below the centre the sum of red, green and blue is over 450, a light picture.
    EXPECT_GT(inside[0] + inside[1] + inside[2], 3 * 150) << "the light picture shows";

    // A click over the window hides it; choosing About again shows the same window.
    mHarness->driver().stroke(0, {{EditorHarness::sWidth / 2, EditorHarness::sHeight / 2}});
    EXPECT_TRUE(about->getHidden());
    choose("About");
    EXPECT_EQ(editor().mAboutWindow, about);
    EXPECT_FALSE(about->getHidden());
}

} // namespace

// Each row damages one part of the scene file: the box names what was left out, what did read is
// open, and Ctrl+S asks before writing over the file.
TEST_F(MainMenuReadInPartTest, ADamagedBlockOpensWithABoxNamingItAndSavingOverTheFileAsks)
{
    enum How { HOW_OPEN, HOW_DROP, HOW_COMMAND_LINE };
    const struct {
        const char* what;
        How how;
        std::string from, to, after;
        std::vector<std::string> named;
    } rows[] = {
        {"a mesh", HOW_OPEN, std::string("\x02\0\0\0", 4), std::string("\x09\0\0\0", 4), "IndDat",
         {"the mesh of \"Duck\""}},
        // "Default", first in the file, ends with its merge block; the next
        // "name" is the label in the block of "Paint".
        {"a material", HOW_DROP, "name", "namx", "SRMerge",
         {"a material without its name", "the material of \"Duck\""}},
        {"a texture reference", HOW_OPEN, "wall.tga", "wxll.tga", "", {"part of the material \"Paint\""}},
        {"the sky", HOW_COMMAND_LINE, "Garage", "Garxge", "", {"the sky \"data/sky/Garxge.cvsky\""}},
    };
    // One editor serves the open and drop rows; the command line row starts a new one with the
    // file as argument.
    start({}, EditorHarness::USER_PREPARED, EditorHarness::sSmallSize);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = writeDamaged(std::string(row.what) + ".cvscene", row.from, row.to, row.after);
        const std::string bytes = corvane_test::readWholeFile(path);
        size_t seen = 0;
        if (row.how == HOW_COMMAND_LINE) {
            // The harness is dropped and the answer queued on the class, because the box shows
            // during start.
            mHarness.reset();
            EditorHarness::answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
            start({path}, EditorHarness::USER_PREPARED, EditorHarness::sSmallSize);
        } else {
            // The boxes seen so far, so only this row's boxes are counted.
            seen = mHarness->boxes().size();
            mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
            if (row.how == HOW_DROP) {
                mHarness->driver().drop(path.c_str(), 320, 200);
                mHarness->frame();
            } else {
                mHarness->programs().addRecorder("zenity", 0, path + "\n");
                hold(SDLK_o, KMOD_CTRL);
            }
        }
        // Exactly one box, the one naming the parts left out.
        ASSERT_EQ(mHarness->boxes().size(), seen + 1);
        EXPECT_EQ(mHarness->boxes().back(), openBox(path, row.named, row.named.size()));
        EXPECT_EQ(scene().mPath, path);
        EXPECT_TRUE(scene().findObjectByName("Duck")) << "what did read is open";
        // Ctrl+S out of habit: the question, and the file as it was until
        // it is answered (Cancel here).
        mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_CANCEL);
        hold(SDLK_s, KMOD_CTRL);
        ASSERT_EQ(mHarness->boxes().size(), seen + 2);
        EXPECT_EQ(mHarness->boxes().back(), question(path));
        EXPECT_EQ(corvane_test::readWholeFile(path), bytes);
    }
    // Past a few parts the box counts the rest.
    std::string many = mWhole;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"wall.tga", "wxll.tga"}, {"Garage", "Garxge"}, {"Circle.dds", "Circxe.dds"}, {"gel.tga", "gxl.tga"}})
        many = corvane_test::damaged(many, from, to);
    const std::string manyPath = mFolder.file("many.cvscene");
    writeWholeFile(manyPath, corvane_test::damaged(many, std::string("\x02\0\0\0", 4), std::string("\x09\0\0\0", 4),
                                                   "IndDat"));
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    ASSERT_TRUE(editor().loadScene(manyPath.c_str()));
    // The box names four parts, then "and 1 more", and states the count of 5.
    EXPECT_EQ(mHarness->boxes().back(),
              openBox(manyPath,
                      {"part of the material \"Paint\"", "the sky \"data/sky/Garxge.cvsky\"",
                       "the aperture of \"Main Camera\"", "the mesh of \"Duck\"", "and 1 more"},
                      5));
    // A scene that reads whole opens and saves without a word.
    const size_t seen = mHarness->boxes().size();
    const std::string whole = mFolder.file("whole.cvscene");
    // The whole file opens without a box, and saving it asks nothing and writes the light into it.
    ASSERT_TRUE(editor().loadScene(whole.c_str()));
    mHarness->frame();
    addLightByShortcut();
    hold(SDLK_s, KMOD_CTRL);
    EXPECT_EQ(mHarness->boxes().size(), seen);
    EXPECT_NE(corvane_test::readWholeFile(whole), mWhole) << "saved with the light";
}

// A block the program does not know is a part left out like the others:
// named in the box, and saving over its file asks.
TEST_F(MainMenuReadInPartTest, ABlockOfUnknownLabelOpensWithABoxAndSavingOverTheFileAsks)
{
    start({}, EditorHarness::USER_PREPARED, EditorHarness::sSmallSize);
    // The replacement leaves the text as it was; the call only fills mWhole and gives the path.
    const std::string path = writeDamaged("bogus.cvscene", "Lamp", "Lamp");
    // A block labelled "Bogus" is put before the block of "SObjList".
    const std::string bytes = corvane_test::withBlockBefore(mWhole, "SObjList", 0, "Bogus");
    writeWholeFile(path, bytes);
    const size_t seen = mHarness->boxes().size();
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
    mHarness->programs().addRecorder("zenity", 0, path + "\n");
    hold(SDLK_o, KMOD_CTRL);
    ASSERT_EQ(mHarness->boxes().size(), seen + 1);
    // The unknown block is named by its label, and the rest of the scene is open.
    EXPECT_EQ(mHarness->boxes().back(), openBox(path, {"a block of unknown label \"Bogus\""}, 1));
    EXPECT_TRUE(scene().findObjectByName("Lamp")) << "what did read is open";
    mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_CANCEL);
    hold(SDLK_s, KMOD_CTRL);
    ASSERT_EQ(mHarness->boxes().size(), seen + 2);
    EXPECT_EQ(mHarness->boxes().back(), question(path));
    EXPECT_EQ(corvane_test::readWholeFile(path), bytes);
}

TEST_F(MainMenuReadInPartTest, OnlyTheUsersAnswerReplacesTheFileAndAnySaveMakesTheSceneWhole)
{
    using Act = std::function<void(MainMenuReadInPartTest&)>;
    // Ctrl+S over the file read in part, which asks the question.
    const auto save = [](MainMenuReadInPartTest& t) { t.hold(SDLK_s, KMOD_CTRL); };
    const auto edit = [](MainMenuReadInPartTest& t) { t.addLightByShortcut(); };
    const struct {
        const char* how;
        Act act;
        std::vector<int> answers;
        // panelNames means the recorder prints other.cvscene with exit 0; otherwise it exits 1, a
        // cancelled panel.
        bool panelNames; // the save panel gives "other.cvscene" (else it is cancelled)
        bool replaced;
        bool quits;
        // Ctrl+S on the scene's file asks again afterwards.
        bool asksAgain;
    } rows[] = {
        {"Cancel", save, {WindowSystem::DIALOG_RESULT_CANCEL}, false, false, false, true},
        {"Yes keeps the file, the panel names another", save, {WindowSystem::DIALOG_RESULT_AFFIRMATIVE}, true, false,
         false, false},
        {"Yes keeps the file, the panel is cancelled", save, {WindowSystem::DIALOG_RESULT_AFFIRMATIVE}, false, false,
         false, true},
        {"No replaces it", save, {WindowSystem::DIALOG_RESULT_NEGATIVE}, false, true, false, false},
        {"Save As asks nothing",
         [](MainMenuReadInPartTest& t) {
             // Save As takes the path from the panel, here the scene's own file, and asks nothing.
             t.harness().programs().addRecorder("zenity", 0, t.scene().mPath + "\n");
             t.hold(SDLK_s, KMOD_CTRL | KMOD_SHIFT);
         },
         {}, false, true, false, false},
        {"an undone and redone change",
         [&](MainMenuReadInPartTest& t) {
             // An undone and redone change leaves the scene changed; saving still asks and Cancel
             // keeps the file.
             edit(t);
             t.hold(SDLK_z, KMOD_CTRL);
             t.hold(SDLK_z, KMOD_CTRL | KMOD_SHIFT);
             save(t);
         },
         {WindowSystem::DIALOG_RESULT_CANCEL}, false, false, false, true},
        {"Quit after a change, saving first",
         [&](MainMenuReadInPartTest& t) {
             // Yes to the unsaved-changes question, then Cancel to the read-in-part question:
             // nothing is written and the program stays.
             edit(t);
             t.choose("Quit");
         },
         {WindowSystem::DIALOG_RESULT_AFFIRMATIVE, WindowSystem::DIALOG_RESULT_CANCEL}, false, false, false, true},
        {"closing the window after a change, saving over it",
         [&](MainMenuReadInPartTest& t) {
             // Yes then No: the file is replaced and the program quits; close returns true.
             edit(t);
             EXPECT_TRUE(t.harness().corvane().close(t.harness().window()));
         },
         {WindowSystem::DIALOG_RESULT_AFFIRMATIVE, WindowSystem::DIALOG_RESULT_NEGATIVE}, false, true, true, false},
    };
    start({}, EditorHarness::USER_PREPARED, EditorHarness::sSmallSize);
    // The damaged bytes are kept, so each row starts from the same damaged file.
    const std::string damaged =
        corvane_test::readWholeFile(writeDamaged("damaged.cvscene", std::string("\x02\0\0\0", 4),
                                                 std::string("\x09\0\0\0", 4), "IndDat"));
    const std::string path = mFolder.file("damaged.cvscene");
    const std::string other = mFolder.file("other.cvscene");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        // The file is restored and other.cvscene removed, so a row's check sees only its own
        // writes.
        writeWholeFile(path, damaged);
        std::filesystem::remove(other);
        mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        ASSERT_TRUE(editor().loadScene(path.c_str()));
        mHarness->frame();
        const size_t seen = mHarness->boxes().size();
        const size_t exits = EditorHarness::exits().size();
        // Every row gets the panel's recorder, but only rows whose act opens the panel run it.
        mHarness->programs().addRecorder("zenity", row.panelNames ? 0 : 1, other + "\n");
        for (const int answer : row.answers)
            mHarness->answerNextBox(answer);
        row.act(*this);
        // One box per queued answer; when there is any, the last is the read-in-part question.
        ASSERT_EQ(mHarness->boxes().size(), seen + row.answers.size());
        if (!row.answers.empty()) {
            EXPECT_EQ(mHarness->boxes().back(), question(path));
        }
        // The file differs from the damaged bytes exactly when the row expects it replaced.
        EXPECT_EQ(corvane_test::readWholeFile(path) != damaged, row.replaced);
        EXPECT_EQ(pathExists(other), row.panelNames);
        EXPECT_EQ(EditorHarness::exits().size(), exits + (row.quits ? 1 : 0));
        // After the panel names another file the scene's path moves to it, so later saves go
        // there.
        EXPECT_EQ(scene().mPath, row.panelNames ? other : path);
        // Saving over the scene's own file again: a question only while the
        // file is still the one read in part.
        if (row.asksAgain)
            mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_CANCEL);
        // Saving again asks only while the scene's path is still the file read in part; a replaced
        // or moved scene saves without a word.
        save(*this);
        EXPECT_EQ(mHarness->boxes().size(), seen + row.answers.size() + (row.asksAgain ? 1 : 0));
    }
}

// Every file panel of the scene opens beside the open scene (the save panel
// after "Yes" to the question over a file read in part among them); with
// no scene file, in the folder the user last chose in a panel, else in the
// folder the program was started in, never in the program's own.
TEST_F(MainMenuReadInPartTest, EveryPanelOpensBesideTheSceneElseWhereTheUserWorks)
{
    start({}, EditorHarness::USER_PREPARED, EditorHarness::sSmallSize);
    const std::string damaged =
        corvane_test::readWholeFile(writeDamaged("damaged.cvscene", std::string("\x02\0\0\0", 4),
                                                 std::string("\x09\0\0\0", 4), "IndDat"));
    // "scenes\\here" names a folder whose name holds a backslash, so the panel's folder argument
    // must keep it as written.
    for (const char* folder : {"started in", "scenes\\here", "chosen"})
        std::filesystem::create_directory(mFolder.file(folder));
    // The folder the program was started in, used when there is no scene file and no earlier
    // choice.
    vesk::PanelFolder::setStartFolder(mFolder.file("started in"));
    const std::string path = mFolder.file("scenes\\here/damaged.cvscene");
    writeWholeFile(path, damaged);
    using Act = std::function<void(MainMenuReadInPartTest&)>;
    const Act saveAs = [](MainMenuReadInPartTest& t) { t.hold(SDLK_s, KMOD_CTRL | KMOD_SHIFT); };
    const Act open = [](MainMenuReadInPartTest& t) { t.choose("Open Scene..."); };
    const Act import = [](MainMenuReadInPartTest& t) { t.choose("Import Mesh..."); };
    // Yes to the read-in-part question opens the save panel, which must open beside the scene too.
    const Act keepTheFile = [](MainMenuReadInPartTest& t) {
        t.harness().answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
        t.hold(SDLK_s, KMOD_CTRL);
    };
    const struct
    {
        const char* how;
        // scene is the file open, "" for a new scene; chosen is a file the user picked in an
        // earlier panel, "" for none.
        const char* scene;  // the scene open, "" for a new one
        const char* chosen; // what the user chose in a panel before, "" for nothing
        Act act;
        const char* opensIn;
    } rows[] = {
        {"Save As, a new scene", "", "", saveAs, "started in"},
        {"Open, a new scene", "", "", open, "started in"},
        {"Import, a new scene", "", "", import, "started in"},
        {"Open after a choice", "", "chosen/duck.obj", open, "chosen"},
        {"Save As", path.c_str(), "chosen/duck.obj", saveAs, "scenes\\here"},
        {"Open", path.c_str(), "", open, "scenes\\here"},
        {"Import", path.c_str(), "chosen/duck.obj", import, "scenes\\here"},
        {"Yes to the question", path.c_str(), "chosen/duck.obj", keepTheFile, "scenes\\here"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        editor().newScene();
        // The folder memory is cleared and the start folder set again, so each row starts from its
        // own history.
        vesk::PanelFolder::forget();
        vesk::PanelFolder::setStartFolder(mFolder.file("started in"));
        if (*row.chosen)
            vesk::PanelFolder::noteChosenFile(mFolder.file(row.chosen));
        if (*row.scene) {
            mHarness->answerNextBox(WindowSystem::DIALOG_RESULT_AFFIRMATIVE);
            // Loading a file read in part shows its box, which the queued answer closes.
            ASSERT_TRUE(editor().loadScene(row.scene));
        }
        mHarness->frame();
        // Exit 1: every panel is cancelled, so the row only checks where it opened.
        mHarness->programs().addRecorder("zenity", 1);
        const size_t panels = mHarness->programs().runs("zenity").size();
        row.act(*this);
        ASSERT_EQ(mHarness->programs().runs("zenity").size(), panels + 1);
        // The panel's folder is passed as a --filename argument ending with a slash.
        EXPECT_EQ(mHarness->programs().arguments("zenity").back(),
                  "--filename=" + mFolder.file(row.opensIn) + "/");
    }
}
