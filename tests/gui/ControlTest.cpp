/*
 * Checks Control's widget tree: its defaults, adding and removing children, parent links that are
 * cleared when either side goes, converting points through ancestors, picking by position and pick
 * priority, focus and mouse-over queries, auto-sizing and drawing. Most tests build small trees
 * with the control helper, which places each control by its bounds' min corner in its parent's
 * space. The draw test renders a tree through the GUI root and reads window pixels back. Layout
 * and Swatch override virtual hooks to see what a child asks of its parent and what a parent asks
 * of a child while drawing.
 */
#include <gtest/gtest.h>

#include <array>

#include "corvane/gui/Control.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;

namespace {

// Counts the re-layout requests that reach it from below.
class Layout : public Control
{
public:
    // Incremented each time a child's checkResize reaches this control, so a test can tell whether
    // the child still has it as parent.
    void checkResize() override { ++mResizes; }
    int mResizes = 0;
};

// Builds a detached control; the min corner (x0, y0) becomes its offset in whatever parent it is
// added to.
SmartReference<Control> control(float x0, float y0, float x1, float y1)
{
    SmartReference<Control> made = new Control;
    made->setBounds(GUIRect(x0, y0, x1, y1));
    return made;
}

} // namespace

class ControlTest : public corvane_test::GUIFrameTest
{
};

TEST_F(ControlTest, ANewControlHasTheDefaults)
{
    SmartReference<Control> made = new Control;
    EXPECT_EQ(made->getBounds().getX0(), 0.0f);
    EXPECT_EQ(made->getBounds().getY1(), 1.0f);
    EXPECT_TRUE(made->getEnabled());
    EXPECT_FALSE(made->getHidden());
    EXPECT_TRUE(made->getPickable());
    EXPECT_EQ(made->getPickPriority(), Control::PICK_PRIORITY_NORMAL);
    EXPECT_STREQ(made->getText(), "");
    EXPECT_FALSE(made->getParent());
    const float* color = made->getFont().getColor();
    EXPECT_EQ(color[0], 0.0f);
    EXPECT_EQ(color[3], 1.0f);
    // A null text is ignored, so the label set just before survives.
    made->setText("label");
    made->setText(nullptr);
    EXPECT_STREQ(made->getText(), "label");
}

TEST_F(ControlTest, TreeEditsRefuseNullDuplicatesAndStrangers)
{
    SmartReference<Control> parent = new Control;
    SmartReference<Control> first = new Control;
    SmartReference<Control> second = new Control;
    // A null child, a second add of the same child and a removal of a non-child all return false
    // and change nothing.
    EXPECT_FALSE(parent->add(SmartReference<Control>()));
    EXPECT_TRUE(parent->add(first));
    EXPECT_FALSE(parent->add(first));
    EXPECT_TRUE(parent->add(second));
    EXPECT_EQ(parent->getChildCount(), 2u);
    EXPECT_EQ(parent->getChild(1), second);
    EXPECT_FALSE(parent->getChild(2));
    EXPECT_EQ(first->getParent(), parent);

    // second does not hold first as a child, so removing through it fails.
    EXPECT_FALSE(second->remove(first));
    EXPECT_TRUE(first->removeSelf());
    EXPECT_FALSE(first->removeSelf());
    EXPECT_FALSE(first->getParent());
    EXPECT_EQ(parent->getChild(0), second);
    // Once detached, the test's own reference is the only one left, so the parent has released its
    // hold.
    EXPECT_EQ(first->getReferenceCount(), 1);

    // clear resets the parent link of every child, not just the child list.
    parent->add(first);
    parent->clear();
    EXPECT_EQ(parent->getChildCount(), 0u);
    EXPECT_FALSE(first->getParent());
    EXPECT_FALSE(second->getParent());
}

TEST_F(ControlTest, ASurvivingChildForgetsItsParent)
{
    SmartReference<Layout> layout = new Layout;
    layout->setBounds(GUIRect(100, 100, 200, 200));
    SmartReference<Control> child = control(10, 20, 30, 40);
    layout->add(child);
    // While attached, checkResize on the child forwards to its parent, which raises the count to
    // 1.
    child->checkResize();
    EXPECT_EQ(layout->mResizes, 1);
    float x = 0, y = 0;
    // With the layout at (100, 100), the child's origin maps to (110, 120): its own offset (10,
    // 20) plus the parent's.
    child->makeWorldSpace(x, y);
    EXPECT_EQ(x, 110.0f);
    EXPECT_EQ(y, 120.0f);

    layout->clear();
    // After clear the count stays at 1 and only the child's own offset applies, so no link to the
    // old parent remains.
    child->checkResize();
    EXPECT_EQ(layout->mResizes, 1);
    x = y = 0;
    child->makeWorldSpace(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);

    // A parent that goes first leaves no dangling back link either.
    SmartReference<Control> outer = new Control;
    outer->add(child);
    // Releasing the only reference to outer must leave the child reporting no parent.
    outer = SmartReference<Control>();
    EXPECT_FALSE(child->getParent());
}

TEST_F(ControlTest, SpacesConvertThroughEveryAncestor)
{
    SmartReference<Control> root = control(5, 5, 400, 300);
    SmartReference<Control> panel = control(100, 50, 200, 150);
    SmartReference<Control> leaf = control(10, 20, 30, 40);
    root->add(panel);
    panel->add(leaf);

    float x = 1, y = 2;
    // Each level adds its min corner: (1, 2) + leaf (10, 20) + panel (100, 50) + root (5, 5) gives
    // (116, 77).
    leaf->makeWorldSpace(x, y);
    EXPECT_EQ(x, 116.0f);
    EXPECT_EQ(y, 77.0f);
    // makeLocalSpace undoes the whole chain and returns to (1, 2).
    leaf->makeLocalSpace(x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    x = 116, y = 77;
    // From window space into the space of the leaf's parent: 116 - 5 - 100 = 11 and 77 - 5 - 50 =
    // 22.
    leaf->makeParentSpace(x, y);
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(y, 22.0f);
    x = 7, y = 8;
    // A root has no parent, so the point is left as it is.
    root->makeParentSpace(x, y);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
}

TEST_F(ControlTest, PickingFindsTheTopmostVisibleControlAndPopupsAnywhere)
{
    SmartReference<Control> root = control(0, 0, 400, 300);
    SmartReference<Control> under = control(10, 10, 110, 110);
    SmartReference<Control> over = control(50, 50, 150, 150);
    SmartReference<Control> popup = control(200, 0, 240, 40); // outside `over`
    // A popup-priority control is found even where its parent does not contain the point; in the
    // window it covers (250, 50)-(290, 90).
    popup->setPickPriority(Control::PICK_PRIORITY_POPUP);
    root->add(under);
    root->add(over);
    over->add(popup);

    const struct {
        float x, y;
        Control::PickPriority priority;
        Control* found;
    } cases[] = {
        {60, 60, Control::PICK_PRIORITY_ANY, over.get()},           // the last child is on top
        {20, 20, Control::PICK_PRIORITY_ANY, under.get()},
        {150, 150, Control::PICK_PRIORITY_ANY, over.get()},         // edges included
        {300, 200, Control::PICK_PRIORITY_ANY, root.get()},
        {260, 60, Control::PICK_PRIORITY_ANY, popup.get()},         // outside its parent
        {260, 60, Control::PICK_PRIORITY_NORMAL, root.get()},       // a popup never answers an ordinary search
        {60, 60, Control::PICK_PRIORITY_POPUP, nullptr},            // nor an ordinary control a popup one
        {500, 60, Control::PICK_PRIORITY_ANY, nullptr},
    };
    // Each case picks from the root; a null result means nothing matched at that priority, as at
    // (500, 60), which lies outside the root.
    for (const auto& entry : cases) {
        EXPECT_EQ(root->pick(entry.x, entry.y, entry.priority).get(), entry.found)
            << entry.x << ", " << entry.y << " priority " << entry.priority;
    }
}

TEST_F(ControlTest, FocusAndMouseOverAskTheSubtreeWhenRecursive)
{
    SmartReference<Control> root = new Control;
    SmartReference<Control> panel = new Control;
    SmartReference<Control> leaf = new Control;
    root->add(panel);
    panel->add(leaf);
    // Focus sits on the leaf and mouse-over on the panel; recursive queries also look through
    // children, non-recursive ones look only at the control itself.
    leaf->setFocused(true);
    panel->setMouseOver(true);
    EXPECT_TRUE(root->hasFocus(true));
    EXPECT_FALSE(root->hasFocus(false));
    EXPECT_TRUE(leaf->hasFocus(false));
    EXPECT_TRUE(root->hasMouseOver(true));
    // Recursion only runs downward, so the leaf does not see the panel's mouse-over.
    EXPECT_FALSE(leaf->hasMouseOver(true));
}

TEST_F(ControlTest, AutoSizeKeepsTheMinCorner)
{
    // A control that wants 30 x 12 points.
    class Wanting : public Control
    {
    public:
        void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override
        {
            // The base call fills in the stretch flags before the size is overridden.
            Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
            width = 30;
            height = 12;
        }
    };
    SmartReference<Control> wanting = new Wanting;
    wanting->setBounds(GUIRect(5, 6, 100, 100));
    // autoSize keeps the corner (5, 6) and replaces the extent with the desired 30 x 12.
    wanting->autoSize();
    EXPECT_EQ(wanting->getBounds().getX0(), 5.0f);
    EXPECT_EQ(wanting->getBounds().getY0(), 6.0f);
    EXPECT_EQ(wanting->getBounds().getWidth(), 30.0f);
    EXPECT_EQ(wanting->getBounds().getHeight(), 12.0f);
}

namespace {

// Fills its bounds with one colour, and clips its children when asked.
class Swatch : public Control
{
public:
    // Writes mBounds directly and stores the fill colour on the rectangle, which drawSelf then
    // draws.
    Swatch(float x0, float y0, float x1, float y1, float r, float g, float b)
    {
        mBounds = GUIRect(x0, y0, x1, y1);
        mBounds.setColor(r, g, b, 1);
    }
    void drawSelf() const override
    {
        // Draws mBounds as one filled quad with a null texture, taking its colour from the
        // rectangle.
        vesk::GUIDraw::begin(nullptr, vesk::GUIDraw::FILL_TEXTURE);
        vesk::GUIDraw::rect(mBounds);
        vesk::GUIDraw::end();
    }
    // Hands out mScissor as the clip for children; the return value tells the caller whether to
    // apply it at all.
    bool getChildScissor(cpr::Rect& scissor) const override
    {
        scissor = mScissor;
        return mClips;
    }

    bool mClips = false;
    cpr::Rect mScissor = {};
};

} // namespace

class ControlDrawTest : public corvane_test::GUITest
{
protected:
    void TearDown() override
    {
        // The GUI is reset before the base teardown so that a test's root is dropped and does not
        // carry into the next test.
        vesk::GUI::reset();
        GUITest::TearDown();
    }
};

// Children draw in their parent's space, over it, clipped by its scissor;
// hidden ones draw nothing; a hidden root still draws.
TEST_F(ControlDrawTest, ChildrenDrawInTheirParentsSpaceUnderItsScissor)
{
    SmartReference<Swatch> root = new Swatch(10, 10, 90, 60, 1, 0, 0);
    SmartReference<Swatch> child = new Swatch(5, 5, 30, 30, 0, 1, 0);    // (15, 15)-(40, 40) in the window
    SmartReference<Swatch> hidden = new Swatch(40, 5, 70, 30, 0, 0, 1);  // (50, 15)-(80, 40)
    SmartReference<Swatch> grandchild = new Swatch(10, 10, 40, 40, 0, 0, 1); // (25, 25)-(55, 55), clipped
    root->add(child);
    root->add(hidden);
    child->add(grandchild);
    hidden->setHidden(true);
    root->setHidden(true);
    child->mClips = true;
    // The probes show the grandchild cut off at the child's edge at 40: blue at (38, 38) but red
    // at (45, 45).
    child->mScissor = {15, 15, 25, 25};
    vesk::GUI::setRoot(root);
    vesk::GUI::draw();

    // Bytes run blue, green, red, alpha, as the red entry {0, 0, 255, 255} shows.
    const std::array<uint8_t, 4> red = {0, 0, 255, 255}, green = {0, 255, 0, 255}, blue = {255, 0, 0, 255};
    const struct {
        int x, y;
        std::array<uint8_t, 4> color;
    } probes[] = {
        {12, 12, red},   {20, 20, green}, {30, 30, blue},  {38, 38, blue},
        {45, 45, red},   {60, 20, red},   {5, 5, sBackground},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(pixel(probe.x, probe.y), probe.color) << probe.x << ", " << probe.y;
}
