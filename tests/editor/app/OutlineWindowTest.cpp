/*
 * Drives the editor's outline panel through a harness that runs real GUI frames with synthetic
 * mouse and key input, then checks drawn pixels, selection, keyboard focus and scene state. The
 * fixture's helpers add groups, turn outline-local coordinates into window points, find a row's
 * vertical middle, tap a key and run a frame, and write a one-triangle OBJ file into a temporary
 * folder. Every test calls begin() first and only then uses the helpers, which reach the outline
 * through the harness's editor.
 */
#include "corvane/editor/app/OutlineWindow.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <array>
#include <cstring>
#include <string>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/editor/history/History.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/ScrollBox.h"
#include "corvane/gui/TextBox.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "support/ControlSearch.h"
#include "support/EditorPanelTest.h"
#include "support/TempFolder.h"

using corvane_test::EditorHarness;
using vesk::Outline;
using vesk::SceneObject;
using vesk::SmartReference;

namespace {

class OutlineWindowTest : public corvane_test::EditorPanelTest
{
protected:
    // Goes through the harness's editor each call, so it is only used after begin().
    Outline& outline() { return *mHarness->editor().mOutlineWindow->getOutline(); }

    // A null parent attaches the group to the scene root, so nested groups need the parent
    // returned by an earlier call.
    SceneObject* addGroup(const char* name, SceneObject* parent = nullptr)
    {
        const SmartReference<SceneObject> group = new vesk::GroupSceneObject(&scene());
        group->mName = name;
        (parent ? parent : scene().mRoot.get())->addChild(group.get());
        return group.get();
    }

    // A window point of the outline's own space.
    std::array<int, 2> outlinePoint(float x, float y)
    {
        // makeWorldSpace rewrites x and y in place; the result is truncated to whole pixels for
        // the input driver.
        outline().makeWorldSpace(x, y);
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    // Rows count down from the outline's top while local y is measured from its bottom: with a
    // height of 90 and rows of 30, row 0 gives 90 - 15 = 75 and row 2 gives 90 - 75 = 15.
    float rowMiddle(int row) { return outline().getBounds().getHeight() - (float(row) + 0.5f) * outline().getRowHeight(); }

    // The key only takes effect once a frame runs, so every tap is followed by one.
    void tap(SDL_Keycode key)
    {
        mHarness->driver().tap(key);
        mHarness->frame();
    }

    std::string writeModel()
    {
        // A single object with one triangle, which the import turns into a group holding one mesh
        // child.
        const std::string path = mFolder.file("part.obj");
        corvane_test::writeWholeFile(path, "o Body\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        return path;
    }

    corvane_test::TempFolder mFolder;
};

// Connecting lines are drawn darker than the row background, so the green byte of a BGRA pixel
// tells them apart; callers test below 0x70 and above 0x78, leaving a band that neither case
// accepts.
int green(const std::array<uint8_t, 4>& bgra)
{
    return bgra[1];
}

TEST_F(OutlineWindowTest, AnEmptySceneShowsThreeRowsAndOneLineDownToTheCamera)
{
    EditorHarness& harness = begin();
    // Scene, Sky and Main Camera, the three rows of a fresh scene.
    EXPECT_EQ(outline().getVisibleRowCount(), 3);
    for (const char* name : {"Scene", "Sky", "Main Camera"})
        EXPECT_GT(harness.rowPoint(name)[0], 0) << name;

    // The line hangs in the middle of the first level's expanders, from the
    // bottom of "Scene" to the middle of "Main Camera", over the rows'
    // lighter background.
    const float lineX = outline().getIndent() + 7.5f;
    const float rowHeight = outline().getRowHeight();
    const struct {
        const char* where;
        float y;
        bool line;
    } probes[] = {
        {"below Scene", rowMiddle(0) - rowHeight * 0.5f - 2.0f, true},
        {"beside Sky's top", rowMiddle(1) + rowHeight * 0.25f, true},
        {"beside Sky's bottom", rowMiddle(1) - rowHeight * 0.25f, true},
        {"above Main Camera's middle", rowMiddle(2) + 3.0f, true},
        {"below Main Camera's middle", rowMiddle(2) - 4.0f, false},
        {"in the fourth row", rowMiddle(3), false},
        {"beside the line", rowMiddle(1) + rowHeight * 0.25f, false},
    };
    for (const auto& probe : probes) {
        // This probe reuses the y of "beside Sky's top" but moves 4 pixels left of the line, so it
        // must see the background.
        const float x = std::string(probe.where) == "beside the line" ? lineX - 4.0f : lineX;
        const std::array<int, 2> point = outlinePoint(x, probe.y);
        const int value = green(harness.pixel(point[0], point[1]));
        if (probe.line)
            EXPECT_LT(value, 0x70) << probe.where;
        else
            EXPECT_GT(value, 0x78) << probe.where;
    }
}

TEST_F(OutlineWindowTest, ALineFromAParentAboveTheViewRunsThroughIt)
{
    EditorHarness& harness = begin();
    // "many" follows Scene, Sky and Main Camera, so it is row 3 and its 60 children fill rows 4 to
    // 63.
    SceneObject* many = addGroup("many");
    for (int i = 0; i < 60; ++i)
        addGroup(("part " + std::to_string(i)).c_str(), many);
    harness.frame();
    // "many" (row 3) and its last child (row 63) both out of view.
    vesk::ScrollBox& box = static_cast<vesk::ScrollBox&>(*outline().getParent());
    box.scroll(-500.0f);
    harness.frame();
    // The outline-local y at the middle of the visible box; the asserts below place it between
    // rows 10 and 50, deep inside the child list.
    const float viewMiddle = box.getBounds().getHeight() * 0.5f - outline().getBounds().getY0();
    ASSERT_LT(viewMiddle, rowMiddle(10));
    ASSERT_GT(viewMiddle, rowMiddle(50));
    const float indent = outline().getIndent();
    // The offsets span more than a row either way, so a gap between rows in the drawn line would
    // fail.
    for (float dy : {-30.0f, -9.0f, 0.0f, 11.0f, 30.0f}) {
        // The second level's expanders are one indent further right, where the line from "many" to
        // its children runs.
        const std::array<int, 2> children = outlinePoint(2.0f * indent + 7.5f, viewMiddle + dy);
        EXPECT_LT(green(harness.pixel(children[0], children[1])), 0x70) << "the parent's line at " << dy;
        const std::array<int, 2> root = outlinePoint(indent + 7.5f, viewMiddle + dy);
        // "many" is the root's last child, so the root's line stops at it, far above the view.
        EXPECT_GT(green(harness.pixel(root[0], root[1])), 0x78) << "the root's line ended above, at " << dy;
    }

    // With a sibling after "many", the root's line runs through the view too.
    addGroup("after");
    harness.frame();
    const std::array<int, 2> root = outlinePoint(indent + 7.5f, viewMiddle);
    EXPECT_LT(green(harness.pixel(root[0], root[1])), 0x70);
}

TEST_F(OutlineWindowTest, EyesHideWithoutSelectingAndEmptyClicksDeselect)
{
    begin();
    // On the icon: a click on the sole selection's name would rename it.
    const std::array<int, 2> camera = outlinePoint(outline().getIndent() * 2.0f + 4.0f, rowMiddle(2));
    click(camera);
    ASSERT_EQ(outline().getSelection().size(), 1u);
    SceneObject* sky = scene().findObjectByName("Sky").get();
    // The eye sits at the right edge of the row, here Sky's.
    const std::array<int, 2> eye = outlinePoint(outline().getBounds().getWidth() - 6.0f, rowMiddle(1));
    click(eye);
    EXPECT_TRUE(sky->mHidden);
    EXPECT_EQ(outline().getSelection().size(), 1u);
    EXPECT_EQ(outline().getSelection()[0]->mName, "Main Camera");
    click(eye);
    EXPECT_FALSE(sky->mHidden);

    // One point in row 5, below the three rows, and one on the camera's row 160 pixels right of
    // its icon; both are expected to clear the selection.
    const std::array<int, 2> empties[] = {
        outlinePoint(60.0f, rowMiddle(5)),
        {camera[0] + 160, camera[1]},
    };
    for (const std::array<int, 2>& empty : empties) {
        click(camera);
        ASSERT_EQ(outline().getSelection().size(), 1u);
        click(empty);
        EXPECT_TRUE(outline().getSelection().empty()) << empty[0] << ", " << empty[1];
    }
}

TEST_F(OutlineWindowTest, CollapsingABranchShrinksTheScrollBox)
{
    EditorHarness& harness = begin();
    SceneObject* many = addGroup("many");
    for (int i = 0; i < 30; ++i)
        addGroup(("part " + std::to_string(i)).c_str(), many);
    harness.frame();
    const float tall = outline().getBounds().getHeight();
    // 3 first rows, "many" and 30 children make 34 rows.
    EXPECT_EQ(tall, 34.0f * outline().getRowHeight());

    // The expander of the first level, on "many"'s row, toggles the collapsed flag.
    click(outlinePoint(outline().getIndent() + 4.0f, rowMiddle(3)));
    EXPECT_TRUE(many->mFlags & SceneObject::FLAG_COLLAPSED);
    harness.frame();
    EXPECT_EQ(outline().getVisibleRowCount(), 4);
    const float box = outline().getParent()->getBounds().getHeight();
    EXPECT_LT(outline().getBounds().getHeight(), tall);
    // The outline must shrink with its rows rather than keep its old height inside the scroll box.
    EXPECT_LE(outline().getBounds().getHeight(), box);
}

TEST_F(OutlineWindowTest, BackspaceDeletesOnlyWhatMayGo)
{
    EditorHarness& harness = begin();
    vesk::Editor& editor = harness.editor();
    ASSERT_TRUE(editor.importModel(writeModel().c_str()));
    harness.frame();
    // Importing selects the new group.
    SceneObject* group = outline().getSelection()[0].get();
    ASSERT_EQ(group->mChildren.size(), 1u);
    const SmartReference<SceneObject> mesh = group->mChildren[0];
    // The click gives the outline the keyboard focus.
    click(harness.rowPoint("Main Camera"));
    outline().select(mesh.get(), true, false);
    tap(SDLK_BACKSPACE);
    EXPECT_TRUE(group->mChildren.empty()) << "the mesh goes";
    // The main camera is expected to survive Backspace while the mesh goes.
    EXPECT_EQ(scene().findObjectByName("Main Camera").get(), static_cast<SceneObject*>(scene().mMainCamera)) << "the camera stays";
    EXPECT_TRUE(outline().getSelection().empty());

    // An object with a built-in one below it stays too.
    SceneObject* camera = scene().mMainCamera;
    // Moving the main camera under the group makes the group hold an object that cannot be
    // deleted, so Delete is expected to leave both in place.
    group->addChild(camera);
    outline().select(group, false, false);
    tap(SDLK_DELETE);
    EXPECT_EQ(camera->mParent, group);
    EXPECT_EQ(group->mParent, scene().mRoot.get());
}

TEST_F(OutlineWindowTest, DeletingALightWhoseColourThePickerShowsLeavesNothingBehind)
{
    EditorHarness& harness = begin();
    // Only the scene and the selection hold the light.
    SceneObject* light = new vesk::LightSceneObject(&scene());
    light->mName = "Lamp";
    scene().mRoot->addChild(light);
    harness.frame();
    click(harness.rowPoint("Lamp"));
    ASSERT_EQ(outline().getSelection().size(), 1u);

    // The first colour well of the light's controls opens the picker.
    std::vector<vesk::Control*> pending = {harness.editor().mOutlineWindow->getProperties()};
    vesk::ColorPicker* well = nullptr;
    // Depth-first over the properties controls, popping from the back; the search ends once a
    // ColorPicker is popped.
    while (!pending.empty() && !well) {
        vesk::Control* control = pending.back();
        pending.pop_back();
        well = dynamic_cast<vesk::ColorPicker*>(control);
        for (uint32_t i = 0; i < control->getChildCount(); ++i)
            pending.push_back(control->getChild(i).get());
    }
    ASSERT_NE(well, nullptr);
    // As a click on it leaves it: the picker open and the well the focus,
    // which the GUI holds.
    vesk::ColorPicker::pickerShow(well);
    // Opening the picker and focusing the well by hand gives the state a click on the well would
    // leave.
    vesk::GUI::setFocus(vesk::SmartReference<vesk::Control>(well));
    harness.frame();

    // Backspace still deletes the selected light even though the well holds the focus.
    tap(SDLK_BACKSPACE);
    EXPECT_FALSE(scene().findObjectByName("Lamp"));
    EXPECT_EQ(vesk::ColorPicker::getActivePicker(), nullptr);
    // The picker's window, still drawn and animated, writes nowhere.
    harness.frames(3);
}

TEST_F(OutlineWindowTest, RenamingOpensAfterTheDelayAndKeepsANameThatIsNotEmpty)
{
    EditorHarness& harness = begin();
    SceneObject* camera = scene().mMainCamera;
    const std::array<int, 2> name = harness.rowPoint("Main Camera");
    click(name);
    vesk::TextBox& box = *outline().getRenameBox();
    harness.frames(10);
    // A click on an unselected row only selects it.
    EXPECT_TRUE(box.getHidden()) << "the first click only selects";

    click(name);
    harness.frames(4);
    // Four frames after the second click are still within the rename delay; seven in all are past
    // it.
    EXPECT_TRUE(box.getHidden()) << "a tenth of a second is not over";
    harness.frames(3);
    EXPECT_FALSE(box.getHidden());
    harness.driver().typeTextAndReturn("Front");
    harness.frame();
    EXPECT_EQ(camera->mName, "Front");
    EXPECT_TRUE(box.getHidden());

    // An empty name keeps the old one.
    const std::array<int, 2> renamed = harness.rowPoint("Front");
    click(renamed);
    harness.frames(8);
    ASSERT_FALSE(box.getHidden());
    // The box opens with the whole name selected, so Backspace empties it.
    tap(SDLK_BACKSPACE);
    // An empty box takes no Return: it commits when the focus leaves it.
    click(outlinePoint(60.0f, rowMiddle(6)));
    EXPECT_EQ(camera->mName, "Front");
    EXPECT_TRUE(box.getHidden());

    // A drag within the delay cancels it.
    click(renamed);
    click(renamed);
    corvane_test::GUIFrameDriver& driver = harness.driver();
    driver.press(0, renamed[0], renamed[1]);
    driver.frame();
    // A 3-pixel move while pressed, within the delay, counts as a drag and keeps the box closed.
    driver.moveTo(renamed[0] + 3, renamed[1] - 3);
    driver.frame();
    driver.release(0, renamed[0] + 3, renamed[1] - 3);
    harness.frames(10);
    EXPECT_TRUE(box.getHidden());
    EXPECT_EQ(outline().getSelection().size(), 1u);
}

// Escape drops a rename, however it was typed; Return and a click on the
// viewport keep it. The outline has the keys again after either.
TEST_F(OutlineWindowTest, EscapeDropsARenameAndReturnOrAClickElsewhereKeepsIt)
{
    EditorHarness& harness = begin();
    SceneObject* camera = scene().mMainCamera;
    vesk::Control& viewport = *editor().mViewport;
    float x = viewport.getBounds().getCenterX();
    float y = viewport.getBounds().getCenterY();
    // The viewport's bounds are in its parent's space, so the parent converts its centre to window
    // coordinates.
    viewport.getParent()->makeWorldSpace(x, y);
    const std::array<int, 2> inViewport = {static_cast<int>(x), static_cast<int>(y)};
    const struct {
        const char* typed;
        SDL_Keycode ending;  // 0: a click in the viewport
        const char* kept;
    } cases[] = {
        {"zzz", SDLK_ESCAPE, "Main Camera"},
        {"", SDLK_ESCAPE, "Main Camera"},
        {"Caf\xC3\xA9 Front", SDLK_ESCAPE, "Main Camera"},
        {"zzz", SDLK_RETURN, "zzz"},
        {"zzz", 0, "zzz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + ", then " + (c.ending ? SDL_GetKeyName(c.ending) : "a click"));
        // Each case restores the name and selects the camera, so a single click on its name opens
        // the rename.
        camera->mName = "Main Camera";
        outline().select(camera, false, false);
        harness.frame();
        click(harness.rowPoint("Main Camera"));
        harness.frames(10);
        vesk::TextBox& box = *outline().getRenameBox();
        ASSERT_FALSE(box.getHidden());
        // An empty typed string is produced by clearing the selected name with Backspace rather
        // than typing nothing.
        if (*c.typed)
            harness.driver().typeText(c.typed);
        else
            tap(SDLK_BACKSPACE);
        harness.frame();
        if (c.ending)
            tap(c.ending);
        else
            click(inViewport);
        harness.frames(2);
        EXPECT_EQ(camera->mName, c.kept);
        EXPECT_TRUE(box.getHidden());
        // Only Escape is checked to hand the keys back to the outline; a viewport click may move
        // the focus to the viewport.
        if (c.ending == SDLK_ESCAPE) {
            EXPECT_EQ(vesk::GUI::getFocus().get(), &outline());
        }
        // The row shows the name the object has.
        EXPECT_NE(harness.rowPoint(c.kept)[0], -1);
    }
}

// However long the frames around the second click (below, at and above
// the rename delay), the box opens with the whole name selected, so typing
// replaces it.
TEST_F(OutlineWindowTest, TheRenameBoxOpensWithTheWholeNameSelectedWhateverTheFrameStep)
{
    EditorHarness& harness = begin();
    corvane_test::GUIFrameDriver& driver = harness.driver();
    SceneObject* camera = scene().mMainCamera;
    const double delay = Outline::sRenameDelay;
    // Steps below, at and above the rename delay, plus longer frames, bracket the moment the box
    // opens.
    const double steps[] = {1.0 / 60.0, 0.05, delay - 0.001, delay, delay + 0.001, 0.25, 1.0};
    for (const double step : steps) {
        SCOPED_TRACE("frames of " + std::to_string(step) + " s");
        camera->mName = "Main Camera";
        // Clearing the selection makes the first click select and the second click start the
        // rename.
        outline().select(nullptr, false, false);
        harness.frame();
        const std::array<int, 2> name = harness.rowPoint("Main Camera");
        click(name);
        harness.frames(10);
        // Only the frames after the second click use the step; the default is restored before the
        // checks.
        driver.setFrameSeconds(step);
        click(name);
        vesk::TextBox& box = *outline().getRenameBox();
        // Up to 20 frames, stopping as soon as the box shows.
        for (int frame = 0; frame < 20 && box.getHidden(); ++frame)
            harness.frame();
        driver.setFrameSeconds(corvane_test::GUIFrameDriver::sFrameSeconds);
        ASSERT_FALSE(box.getHidden());
        EXPECT_STREQ(box.getText(), "Main Camera");
        EXPECT_EQ(box.getCaret(), 0u);
        // Caret 0 and anchor 11, the length of "Main Camera", select the whole name so typing
        // replaces it.
        EXPECT_EQ(box.getAnchor(), std::strlen("Main Camera"));
        driver.typeTextAndReturn("realz");
        harness.frame();
        EXPECT_EQ(camera->mName, "realz");
    }
}

TEST_F(OutlineWindowTest, AClickOnABoxLowInTheScrolledPanelTakesTheKeysThatFollowIt)
{
    EditorHarness& harness = begin();
    SceneObject* camera = new vesk::CameraSceneObject(&scene());
    camera->mName = "Shot";
    scene().mRoot->addChild(camera);
    harness.frame();
    click(harness.rowPoint("Shot"));
    ASSERT_EQ(outline().getSelection().size(), 1u);
    vesk::PropertiesWindow& properties = *harness.editor().mOutlineWindow->getProperties();
    vesk::ScrollBox& panel = static_cast<vesk::ScrollBox&>(*properties.getParent());
    // Scrolling to the end moves the lowest boxes into view.
    panel.scrollEnd();
    harness.frame();
    ASSERT_GT(panel.getScrollOffset(), 0.0f);

    // The lowest box in view, kept should the panel let go of it.
    SmartReference<vesk::TextBox> box;
    std::array<int, 2> point = {0, 0};
    // The callback always returns false and records the best box as it goes, so every control gets
    // visited.
    corvane_test::findControl(properties, [&](vesk::Control& control) {
        vesk::TextBox* candidate = dynamic_cast<vesk::TextBox*>(&control);
        if (!candidate)
            return false;
        float x = candidate->getBounds().getCenterX();
        float y = candidate->getBounds().getCenterY();
        candidate->getParent()->makeWorldSpace(x, y);
        // A box counts only if picking at its centre hits the box itself, so boxes scrolled out or
        // covered are skipped.
        const bool shown = vesk::GUI::getRoot()->pick(x, y, vesk::Control::PICK_PRIORITY_ANY).get() == candidate;
        // Among shown boxes, the one with the smallest window y is kept, which the test calls the
        // lowest.
        if (shown && (!box || y < float(point[1]))) {
            box = SmartReference<vesk::TextBox>(candidate);
            point = {int(x), int(y)};
        }
        return false;
    });
    ASSERT_TRUE(box);
    const std::string shown = box->getText();

    // One frame: the click, the pointer on its way off the box, Backspace.
    corvane_test::GUIFrameDriver& driver = harness.driver();
    driver.moveTo(point[0], point[1]);
    driver.press(0, point[0], point[1]);
    driver.release(0, point[0], point[1]);
    driver.moveTo(point[0] - 150, point[1]);
    driver.tap(SDLK_BACKSPACE);
    harness.frame();
    EXPECT_EQ(vesk::GUI::getFocus().get(), box.get());
    // Backspace edits the box, dropping its last character, instead of reaching the outline and
    // deleting "Shot".
    EXPECT_EQ(box->getText(), shown.substr(0, shown.size() - 1));
    EXPECT_TRUE(scene().findObjectByName("Shot"));
}

TEST_F(OutlineWindowTest, ALongNameTypedBetweenTwoFramesIsKeptWhole)
{
    EditorHarness& harness = begin();
    const std::array<int, 2> name = harness.rowPoint("Main Camera");
    click(name);
    harness.frames(10);
    click(name);
    harness.frames(7);
    ASSERT_FALSE(outline().getRenameBox()->getHidden());

    // Letters, digits and spaces, keys twice in a row among them.
    std::string typed;
    // The 19-character phrase repeated 23 times gives 437 characters, cut to 420; "ll", "11" and
    // "00" supply repeated keys.
    while (typed.size() < 420)
        typed += "a tall camera 1100 ";
    typed.resize(420);
    // Every key is queued before one frame, so the box must take the whole burst at once.
    harness.driver().typeKeys(typed);
    harness.driver().tap(SDLK_RETURN);
    harness.frame();
    EXPECT_EQ(scene().mMainCamera->mName, typed);
}

TEST_F(OutlineWindowTest, UndoKeepsTheSelectionByID)
{
    EditorHarness& harness = begin();
    vesk::Editor& editor = harness.editor();
    ASSERT_TRUE(editor.importModel(writeModel().c_str()));
    tap(SDLK_F12);
    // The UID is the only thing the selection should be matched by after the revert.
    const uint64_t id = outline().getSelection()[0]->mUID;
    outline().getSelection()[0]->mName = "renamed";
    tap(SDLK_F12);
    // Reverting one step is expected to bring back the object named "part" from before the rename
    // and reselect it by UID.
    editor.historyRevert(-1);
    ASSERT_EQ(outline().getSelection().size(), 1u);
    EXPECT_EQ(outline().getSelection()[0]->mUID, id);
    EXPECT_EQ(outline().getSelection()[0]->mName, "part");
    // The selection must point at the object now in the scene, not at the one from before the
    // revert.
    EXPECT_EQ(outline().getSelection()[0].get(), scene().findObjectByID(id).get());

    // A new scene shares no object with the old one, so the selection is expected to be empty.
    editor.newScene();
    EXPECT_TRUE(outline().getSelection().empty()) << "any other change empties it";
}

} // namespace
