/*
 * Drives the scene outline widget through its selection calls and through synthetic mouse presses,
 * drags and held keys. It checks the selection order, the properties panel's notice, the scene's
 * selected renderables and transform handle, hit zones, drag-and-drop reparenting, collapsing and
 * hiding. The fixture builds a properties window and an outline over the GL scene fixture's scene,
 * bounded to 300 by 400, and looks up the Sky and Main Camera objects. Helpers turn a row and
 * depth into window coordinates: rows count down from the top edge, and each depth step adds one
 * indent.
 */
#include "corvane/editor/widgets/Outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/gui/Text.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "scene/SceneFixtures.h"

using vesk::GUIRect;
using vesk::Outline;
using vesk::SceneObject;
using vesk::SmartReference;

namespace {

// The outline's bounds. The zone table measures the eye strip from sWidth, and rowY counts down
// from sHeight.
constexpr float sWidth = 300.0f;
constexpr float sHeight = 400.0f;

// With row height 20, rowY(2) is 400 - 2.5 * 20 = 350, the middle of the third row from the top.
class OutlineTest : public corvane_test::SceneGLTest
{
protected:
    void SetUp() override
    {
        // The base fixture must build the scene first, because the outline is made over mScene.
        SceneGLTest::SetUp();
        mProperties = new vesk::PropertiesWindow();
        mOutline = new Outline(mScene, mProperties.get());
        // Bounds are set before any find or press, since every coordinate helper assumes this
        // rectangle.
        mOutline->setBounds(GUIRect(0.0f, 0.0f, sWidth, sHeight));
        mSky = mScene->findObjectByName("Sky").get();
        mCamera = mScene->findObjectByName("Main Camera").get();
    }

    void TearDown() override
    {
        // Outline and panel are released, newest first, before the base fixture tears down its
        // scene.
        mOutline = nullptr;
        mProperties = nullptr;
        SceneGLTest::TearDown();
    }

    // Appends a new group after the parent's existing children, at the root when no parent is
    // given. The raw pointer stays valid once the local reference ends, because the parent's child
    // list holds a SmartReference to it.
    SceneObject* addGroup(const char* name, SceneObject* parent = nullptr)
    {
        const SmartReference<SceneObject> group = new vesk::GroupSceneObject(mScene.get());
        group->mName = name;
        (parent ? parent : mScene->mRoot.get())->addChild(group.get());
        return group.get();
    }

    // Unlike addGroup there is no root fallback: parent must not be null.
    SceneObject* addMesh(const char* name, SceneObject* parent)
    {
        const SmartReference<SceneObject> mesh = new vesk::MeshSceneObject(mScene.get());
        mesh->mName = name;
        parent->addChild(mesh.get());
        return mesh.get();
    }

    // Names in the outline's selection order, which the tests rely on: range steps append in row
    // order after what was already selected.
    std::vector<std::string> selectedNames() const
    {
        std::vector<std::string> names;
        for (const SmartReference<SceneObject>& object : mOutline->getSelection())
            names.push_back(object->mName);
        return names;
    }

    std::vector<std::string> childNames(const SceneObject& parent) const
    {
        std::vector<std::string> names;
        for (const SmartReference<SceneObject>& child : parent.mChildren)
            names.push_back(child->mName);
        return names;
    }

    // The outline's own space is the window's here: a row's vertical middle.
    float rowY(int row) const { return sHeight - (float(row) + 0.5f) * mOutline->getRowHeight(); }
    // Icons start one indent past the depth: with indent 16, depth 0 puts the icon at 16 and depth
    // 1 at 32.
    float iconX(int depth) const { return float(depth + 1) * mOutline->getIndent(); }
    // The name follows the icon square, one row height wide, plus 3 units: depth 1 gives 32 + 20 +
    // 3 = 55.
    float nameX(int depth) const { return iconX(depth) + mOutline->getRowHeight() + 3.0f; }

    // The notice of the properties panel, or "" when it shows controls.
    std::string notice() const
    {
        // The first Text child decides: the panel shows a Text notice when there are no controls
        // to show.
        for (uint32_t i = 0; i < mProperties->getChildCount(); ++i) {
            if (dynamic_cast<vesk::Text*>(mProperties->getChild(i).get()))
                return mProperties->getChild(i)->getText();
        }
        return "";
    }

    // Press, drag in two steps to the point, release.
    void drag(float fromX, float fromY, float toX, float toY)
    {
        using vesk::Control;
        // The first step moves only 2 units from the press point. The second jumps to the target
        // with zero delta, and the release happens there.
        mOutline->mouseDown(Control::MOUSE_BUTTON_LEFT, fromX, fromY);
        mOutline->mouseDrag(Control::MOUSE_BUTTON_LEFT, fromX, fromY - 2.0f, 0.0f, -2.0f);
        mOutline->mouseDrag(Control::MOUSE_BUTTON_LEFT, toX, toY, 0.0f, 0.0f);
        mOutline->mouseUp(Control::MOUSE_BUTTON_LEFT, toX, toY);
    }

    void click(float x, float y)
    {
        mOutline->mouseDown(vesk::Control::MOUSE_BUTTON_LEFT, x, y);
        mOutline->mouseUp(vesk::Control::MOUSE_BUTTON_LEFT, x, y);
    }

    // A fresh Input with only these keys down sets the outline's modifiers before the next click,
    // so an empty list releases them all.
    void holdKeys(std::initializer_list<vesk::Input::Key> keys)
    {
        vesk::Input input;
        for (vesk::Input::Key key : keys)
            input.keys[key].down = true;
        mOutline->checkShortcutSelf(input);
    }

    SmartReference<vesk::PropertiesWindow> mProperties;
    SmartReference<Outline> mOutline;
    // Raw pointers into the scene's tree, which owns them.
    SceneObject* mSky = nullptr;
    SceneObject* mCamera = nullptr;
};

// Additive adds without duplicates. Toggle removes an object that is already selected. A
// non-additive select replaces the selection, even with toggle. Null keeps the selection when
// additive and empties it otherwise.
TEST_F(OutlineTest, SelectAddsTogglesAndEmpties)
{
    SceneObject* a = addGroup("a");
    SceneObject* b = addGroup("b");
    SceneObject* c = addGroup("c");
    const struct {
        SceneObject* object;
        bool additive;
        bool toggle;
        std::vector<std::string> selection;
    } steps[] = {
        {a, false, false, {"a"}},
        {b, true, false, {"a", "b"}},
        {a, true, false, {"a", "b"}},
        {c, true, true, {"a", "b", "c"}},
        {a, true, true, {"b", "c"}},
        {c, false, true, {"c"}},
        {c, false, false, {"c"}},
        {nullptr, true, false, {"c"}},
        {nullptr, false, false, {}},
    };
    for (const auto& step : steps) {
        mOutline->select(step.object, step.additive, step.toggle);
        EXPECT_EQ(selectedNames(), step.selection)
            << (step.object ? step.object->mName : "null") << " additive " << step.additive << " toggle " << step.toggle;
    }
    for (SceneObject* object : {a, b, c})
        mOutline->select(object, true, false);
    // Deselect removes the one object and keeps the others' order.
    mOutline->deselect(b);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"a", "c"}));
}

// Shown rows here: 0 Scene, 1 Sky, 2 Main Camera, 3 closed, 4 g2, 5 g3; inside is under the
// collapsed group, so it has no row. From Sky on row 1 to g2 on row 4, rows 2 to 4 are appended.
TEST_F(OutlineTest, RangesRunOverTheShownRows)
{
    SceneObject* closed = addGroup("closed");
    SceneObject* inside = addGroup("inside", closed);
    closed->mFlags |= SceneObject::FLAG_COLLAPSED;
    addGroup("g2");
    SceneObject* g3 = addGroup("g3");
    mOutline->select(mSky, false, false);
    mOutline->selectRange(mScene->findObjectByName("g2").get());
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Sky", "Main Camera", "closed", "g2"}));

    // The root is above the anchor, so the range runs upwards and adds only the rows not yet
    // selected.
    mOutline->selectRange(mScene->mRoot.get());
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Sky", "Main Camera", "closed", "g2", "Scene"}))
        << "upwards, from the topmost";

    // A selected object out of sight is never met: the range runs to the
    // last shown row.
    mOutline->select(inside, false, false);
    // The anchor inside has no row, so no row matches it. The range runs from Main Camera on row 2
    // down to g3 on row 5, after inside.
    mOutline->selectRange(mCamera);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"inside", "Main Camera", "closed", "g2", "g3"}));
    static_cast<void>(g3);

    mOutline->select(nullptr, false, false);
    // With nothing selected there is no anchor, so the range is the target alone.
    mOutline->selectRange(g3);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"g3"})) << "from nothing, the object alone";
}

// Clicks land on the icon zone. Ctrl with or without Shift, and Cmd alone, toggle the clicked row.
// Shift alone extends from Scene on row 0 to row 2, and no key selects the row alone.
TEST_F(OutlineTest, CtrlTogglesShiftRangesCtrlShiftToggles)
{
    using vesk::Input;
    mOutline->select(mScene->mRoot.get(), false, false);
    // The shell holds Ctrl and Cmd down for a physical Ctrl.
    const struct {
        std::initializer_list<Input::Key> keys;
        int row;
        std::vector<std::string> selection;
    } clicks[] = {
        {{Input::KEY_CTRL, Input::KEY_CMD}, 2, {"Scene", "Main Camera"}},
        {{Input::KEY_CTRL, Input::KEY_CMD, Input::KEY_SHIFT}, 2, {"Scene"}},
        {{Input::KEY_CTRL, Input::KEY_CMD, Input::KEY_SHIFT}, 1, {"Scene", "Sky"}},
        {{Input::KEY_CMD}, 1, {"Scene"}},
        {{Input::KEY_SHIFT}, 2, {"Scene", "Sky", "Main Camera"}},
        {{}, 1, {"Sky"}},
    };
    for (const auto& step : clicks) {
        holdKeys(step.keys);
        // Scene on row 0 has depth 0, and Sky and Main Camera below it have depth 1.
        const int depth = step.row == 0 ? 0 : 1;
        click(iconX(depth) + 2.0f, rowY(step.row));
        EXPECT_EQ(selectedNames(), step.selection) << "row " << step.row << ", " << step.keys.size() << " keys";
    }
}

// The group has two meshes. Selecting the group lists both renderables, and adding the first mesh
// lists its renderable a third time. The handle stays on the group only, because the mesh is under
// it.
TEST_F(OutlineTest, SelectionChangesReachPanelGizmoHighlightAndTime)
{
    SceneObject* group = addGroup("group");
    SceneObject* first = addMesh("first", group);
    addMesh("second", group);
    EXPECT_EQ(notice(), "No Selection");

    mOutline->select(group, false, false);
    EXPECT_EQ(notice(), "") << "the group's own controls";
    EXPECT_EQ(mScene->mSelectedRenderables.size(), 2u);
    ASSERT_EQ(mScene->mTransformHandle.mAttached.size(), 1u);
    EXPECT_EQ(mScene->mTransformHandle.mAttached[0].get(), group);

    vesk::AppClock::tick(-1.0f);
    mOutline->select(first, true, false);
    EXPECT_EQ(notice(), "Multiple Selections");
    // The selection time must equal the clock's current value after the tick.
    EXPECT_EQ(mScene->mSelectionTime, vesk::AppClock::Current);
    ASSERT_EQ(mScene->mSelectedRenderables.size(), 3u) << "a mesh reached twice is listed twice";
    EXPECT_EQ(mScene->mSelectedRenderables[2], static_cast<vesk::MeshSceneObject*>(first)->getRenderable());
    EXPECT_EQ(mScene->mTransformHandle.mAttached.size(), 1u) << "the mesh moves with its group";

    mOutline->select(nullptr, false, false);
    EXPECT_EQ(notice(), "No Selection");
    EXPECT_TRUE(mScene->mSelectedRenderables.empty());
    EXPECT_TRUE(mScene->mTransformHandle.mAttached.empty());
}

TEST_F(OutlineTest, ZonesFollowTheSkinSizes)
{
    const float rowHeight = mOutline->getRowHeight();
    const float indent = mOutline->getIndent();
    // 20 and 16 feed the worked numbers in the helpers and drag tests.
    EXPECT_EQ(rowHeight, 20.0f) << "half the background's height";
    EXPECT_EQ(indent, 16.0f) << "the vertical line's width";
    EXPECT_GE(rowHeight, mOutline->getFont().getSize() + 2.0f) << "a row holds the font with air";

    const float nameWidth = mOutline->getFont().getStringWidth("Main Camera", vesk::Font::sNoLimit);
    const float icon = iconX(1);
    const struct {
        float x;
        float y;
        Outline::Zone zone;
        const char* object;
        // With rows only for Scene, Sky and Main Camera, row 3 is empty, and x past 300 is outside
        // the bounds. The eye strip covers the last 17 units or more: 283 hits, 281 misses. The
        // expander reaches to the indent inclusive, and the icon to icon + row height inclusive.
        int row;
    } points[] = {
        {1.0f, rowY(0), Outline::ZONE_EXPANDER, "Scene", 0},
        {indent, rowY(0), Outline::ZONE_EXPANDER, "Scene", 0},
        {indent + 1.0f, rowY(0), Outline::ZONE_ICON, "Scene", 0},
        {icon + rowHeight, rowY(2), Outline::ZONE_ICON, "Main Camera", 2},
        {icon + rowHeight + 1.0f, rowY(2), Outline::ZONE_NAME, "Main Camera", 2},
        {icon + rowHeight + nameWidth - 1.0f, rowY(2), Outline::ZONE_NAME, "Main Camera", 2},
        {icon + rowHeight + nameWidth + 1.0f, rowY(2), Outline::ZONE_NONE, "Main Camera", 2},
        {sWidth - 1.0f, rowY(1), Outline::ZONE_VISIBILITY, "Sky", 1},
        {sWidth - 17.0f, rowY(1), Outline::ZONE_VISIBILITY, "Sky", 1},
        {sWidth - 19.0f, rowY(1), Outline::ZONE_NONE, "Sky", 1},
        {icon + rowHeight + 4.0f, rowY(3), Outline::ZONE_NONE, nullptr, 3},
        {sWidth + 1.0f, rowY(0), Outline::ZONE_NONE, nullptr, 0},
    };
    for (const auto& point : points) {
        SceneObject* object = nullptr;
        float fraction = -1.0f;
        float foundIconX = -1.0f;
        int row = -1;
        EXPECT_EQ(mOutline->find(point.x, point.y, object, fraction, foundIconX, row), point.zone)
            << "at " << point.x << ", " << point.y;
        EXPECT_EQ(object ? object->mName : std::string(), point.object ? point.object : "")
            << "at " << point.x << ", " << point.y;
        if (point.object) {
            EXPECT_EQ(row, point.row);
            EXPECT_FLOAT_EQ(fraction, 0.5f);
            // The icon position found is the indent at depth 0 and iconX(1) = 32 at depth 1.
            EXPECT_EQ(foundIconX, point.row == 0 ? indent : icon);
        }
    }
    SceneObject* object = nullptr;
    float fraction = 0.0f;
    float foundIconX = 0.0f;
    int row = 0;
    // y = 400 - 30 - 5 = 365. Row 1 spans 380 down to 360, so 365 is 15 below its top: 15 / 20 =
    // 0.75.
    mOutline->find(2.0f, sHeight - 1.5f * rowHeight - 5.0f, object, fraction, foundIconX, row);
    EXPECT_EQ(row, 1);
    EXPECT_FLOAT_EQ(fraction, 0.75f) << "0 at the row's top, 1 at its bottom";
}

TEST_F(OutlineTest, DragsDropIntoBeforeOrAfterTheTarget)
{
    // Rows: 0 Scene, 1 Sky, 2 Main Camera, then a to e on rows 3 to 7.
    const struct {
        int from;
        int onto;
        float fraction;
        std::vector<std::string> order;
    } cases[] = {
        {4, 6, 0.25f, {"Sky", "Main Camera", "a", "c", "b", "d", "e"}},
        {4, 6, 0.75f, {"Sky", "Main Camera", "a", "c", "d", "b", "e"}},
        {6, 4, 0.25f, {"Sky", "Main Camera", "a", "d", "b", "c", "e"}},
        {6, 4, 0.75f, {"Sky", "Main Camera", "a", "b", "d", "c", "e"}},
        {3, 4, 0.75f, {"Sky", "Main Camera", "b", "a", "c", "d", "e"}},
        {4, 3, 0.25f, {"Sky", "Main Camera", "b", "a", "c", "d", "e"}},
        {7, 3, 0.25f, {"Sky", "Main Camera", "e", "a", "b", "c", "d"}},
        {3, 7, 0.75f, {"Sky", "Main Camera", "b", "c", "d", "e", "a"}},
    };
    for (const auto& drop : cases) {
        // Each case starts from the same tree, Sky and Main Camera then a to e at the root, so
        // every drop is traced from a known order.
        mScene->reset();
        for (const char* name : {"a", "b", "c", "d", "e"})
            addGroup(name);
        mOutline->select(nullptr, false, false);
        const float rowTop = sHeight - float(drop.onto) * mOutline->getRowHeight();
        // The target y is the row's top minus the fraction of its height, so 0.25 is a quarter of
        // the way down.
        drag(nameX(1), rowY(drop.from), iconX(1) + 2.0f, rowTop - drop.fraction * mOutline->getRowHeight());
        EXPECT_EQ(childNames(*mScene->mRoot), drop.order) << "row " << drop.from << " onto " << drop.onto << " at "
                                                          << drop.fraction;
        EXPECT_FALSE(mOutline->getDropTarget()) << "released";
    }

    // Onto a name or an eye: the first child.
    mScene->reset();
    SceneObject* a = addGroup("a");
    addGroup("b");
    SceneObject* c = addGroup("c");
    addGroup("child", c);
    // a on row 3 dropped on c's name on row 5 becomes c's first child, ahead of child.
    drag(nameX(1), rowY(3), nameX(1), rowY(5));
    EXPECT_EQ(childNames(*c), (std::vector<std::string>{"a", "child"}));
    EXPECT_EQ(a->mParent, c);
    // Rows now: b 3, c 4, a 5, child 6.
    SceneObject* child = mScene->findObjectByName("child").get();
    // b on row 3 dropped on child's eye on row 6 becomes child's only child.
    drag(nameX(1), rowY(3), sWidth - 4.0f, rowY(6));
    EXPECT_EQ(childNames(*child), (std::vector<std::string>{"b"}));
}

TEST_F(OutlineTest, DropsThatWouldBreakTheTreeDoNothing)
{
    SceneObject* parent = addGroup("parent");
    addGroup("child", parent);
    SceneObject* other = addGroup("other");
    // Rows: 0 Scene, 1 Sky, 2 Main Camera, 3 parent, 4 child, 5 other.
    const std::vector<std::string> order = {"Sky", "Main Camera", "parent", "other"};
    const struct {
        const char* what;
        float toX;
        float toY;
    } drops[] = {
        {"onto its own child", nameX(2), rowY(4)},
        {"before its own child", iconX(2) + 2.0f, rowY(4) + 5.0f},
        {"onto empty space", nameX(1), rowY(9)},
        {"right of a name", sWidth * 0.6f, rowY(5)},
        {"before the root", iconX(0) + 2.0f, rowY(0) + 5.0f},
        {"after the root", iconX(0) + 2.0f, rowY(0) - 5.0f},
        {"onto itself", nameX(1), rowY(3)},
    };
    for (const auto& drop : drops) {
        mOutline->select(nullptr, false, false);
        drag(nameX(1), rowY(3), drop.toX, drop.toY);
        EXPECT_EQ(childNames(*mScene->mRoot), order) << drop.what;
        EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"child"})) << drop.what;
    }

    // A selected row is never a target: with both selected, dropping onto
    // the other moves nothing.
    mOutline->select(parent, false, false);
    mOutline->select(other, true, false);
    // other on row 5 is selected too, so the drop finds no target.
    drag(nameX(1), rowY(3), nameX(1), rowY(5));
    EXPECT_EQ(childNames(*mScene->mRoot), order);

    // Built-in objects stay where they are; the others of the selection move.
    mOutline->select(mCamera, false, false);
    mOutline->select(other, true, false);
    // The drag starts on Main Camera on row 2, and the drop is on child's name on row 4. The
    // camera keeps its place, and other is moved into child.
    drag(nameX(1), rowY(2), nameX(2), rowY(4));
    EXPECT_EQ(childNames(*mScene->mRoot), (std::vector<std::string>{"Sky", "Main Camera", "parent"}));
    EXPECT_EQ(other->mParent, mScene->findObjectByName("child").get());
}

// Five rows at first: Scene, Sky, Main Camera, group, inner. Counts are read after animateSelf.
TEST_F(OutlineTest, PressesOnTheExpanderAndEyeNeitherSelectNorDrag)
{
    SceneObject* group = addGroup("group");
    addGroup("inner", group);
    mOutline->select(mCamera, false, false);
    mOutline->animateSelf();
    EXPECT_EQ(mOutline->getVisibleRowCount(), 5);

    // The expander press on group collapses it, hiding inner and leaving four rows.
    click(mOutline->getIndent() + 2.0f, rowY(3));
    EXPECT_TRUE(group->mFlags & SceneObject::FLAG_COLLAPSED);
    mOutline->animateSelf();
    EXPECT_EQ(mOutline->getVisibleRowCount(), 4);
    click(mOutline->getIndent() + 2.0f, rowY(2));
    EXPECT_FALSE(mCamera->mFlags & SceneObject::FLAG_COLLAPSED) << "no children, nothing to collapse";

    // A drag that starts on Sky's eye only flips its hidden state, setting both the flag and
    // mHidden. It does not reparent Sky or change the selection, and a second click shows it
    // again.
    drag(sWidth - 4.0f, rowY(1), nameX(1), rowY(3));
    EXPECT_TRUE(mSky->mFlags & SceneObject::FLAG_HIDDEN);
    EXPECT_TRUE(mSky->mHidden);
    EXPECT_EQ(mSky->mParent, mScene->mRoot.get()) << "the press on the eye starts no drag";
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Main Camera"}));
    click(sWidth - 4.0f, rowY(1));
    EXPECT_FALSE(mSky->mHidden);
}

} // namespace
