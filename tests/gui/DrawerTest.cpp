/*
 * Checks Drawer, a control with a title bar along its top edge that can be opened and closed. The
 * tests cover the size it asks for, where it places its contained and secondary controls, the
 * callback and parent layout that each open change causes, clicks on the title bar, and how a list
 * box's text lines up with the title when drawn. build attaches the drawer to a LayoutCounter root
 * and listens to its callback. The tests then drive the drawer directly or through mouse strokes.
 * fontSize is the size of the drawer's font, which sets the title bar's height.
 */
#include <gtest/gtest.h>

#include "corvane/gui/Drawer.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/ListBox.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using corvane_test::CallbackCounter;
using vesk::Control;
using vesk::Drawer;
using vesk::GUIRect;
using vesk::SmartReference;

namespace {

using corvane_test::LEFT;

// A parent that counts the layouts asked of it.
class LayoutCounter : public Control
{
public:
    // Counts the checkResize calls a child passes up, one for each re-layout request.
    void checkResize() override { ++layouts; }
    int layouts = 0;
};

// A content that wants 120 x 80.
class Content : public Control
{
public:
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override
    {
        Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
        width = 120;
        height = 80;
    }
};

} // namespace

class DrawerTest : public corvane_test::GUIFrameTest
{
protected:
    // A drawer at (10, 10)-(210, 110) of a root over the window.
    void build()
    {
        mRoot = new LayoutCounter;
        mRoot->setBounds(GUIRect(0, 0, 500, 400));
        mDrawer = new Drawer("Material");
        mContent = new Content;
        mDrawer->setContainedControl(mContent);
        mDrawer->setBounds(GUIRect(10, 10, 210, 110));
        mRoot->add(mDrawer);
        vesk::GUI::setRoot(mRoot);
        // The counter starts listening only after setup, so only the events that follow are
        // counted.
        mCounter.listen(mDrawer->mCallback);
    }

    float fontSize() const { return mDrawer->getFont().getSize(); }

    SmartReference<LayoutCounter> mRoot;
    SmartReference<Drawer> mDrawer;
    SmartReference<Control> mContent;
    CallbackCounter mCounter;
};

TEST_F(DrawerTest, OpenItWantsTheContentUnderTheTitleAndClosedOnlyTheTitle)
{
    build();
    float width = 0, height = 0;
    // stretchHeight starts as true so the check below shows that getDesiredSize clears it.
    bool stretchWidth = false, stretchHeight = true;
    mDrawer->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(width, 120.0f);
    // Open, it wants the content's 80 plus one font size for the title.
    EXPECT_EQ(height, 80 + fontSize());
    EXPECT_TRUE(stretchWidth);
    EXPECT_FALSE(stretchHeight);
    // The content reaches one point into the title bar.
    const GUIRect& content = mContent->getBounds();
    EXPECT_EQ(content.getY0(), 0.0f);
    // The drawer is 200 x 100, so the content spans its full width and ends fontSize below the
    // top.
    EXPECT_EQ(content.getX1(), 200.0f);
    EXPECT_EQ(content.getY1(), 100 - fontSize());
    EXPECT_EQ(mContent->getParent().get(), mDrawer.get());

    mDrawer->setOpen(false);
    mDrawer->getDesiredSize(width, height, stretchWidth, stretchHeight);
    // Closed, only the title bar is wanted: fontSize plus one.
    EXPECT_EQ(height, fontSize() + 1);
    EXPECT_FALSE(mContent->getParent()) << "a closed drawer's content is out of the tree";
    // Content set while closed waits for the opening.
    SmartReference<Control> other = new Content;
    mDrawer->setContainedControl(other);
    EXPECT_FALSE(other->getParent());
    mDrawer->setOpen(true);
    EXPECT_EQ(other->getParent().get(), mDrawer.get());
    // Only the new content is a child; the one replaced while closed is not re-added.
    EXPECT_EQ(mDrawer->getChildCount(), 1u);
}

TEST_F(DrawerTest, EachChangeRaisesOneEventAndAsksForALayout)
{
    build();
    const struct {
        const char* name;
        bool open;
        int events;
    } steps[] = {
        {"closing", false, 1}, {"closed again", false, 1}, {"opening", true, 2}, {"open again", true, 2}};
    for (const auto& step : steps) {
        mDrawer->setOpen(step.open);
        EXPECT_EQ(mDrawer->getOpen(), step.open) << step.name;
        EXPECT_EQ(mCounter.count, step.events) << step.name;
        // Each change also calls checkResize on the parent exactly once.
        EXPECT_EQ(mRoot->layouts, step.events) << step.name;
    }
    EXPECT_EQ(mCounter.sender, mDrawer.get());
}

TEST_F(DrawerTest, AClickInTheTitleBarTogglesAndOneBelowItDoesNot)
{
    build();
    // With the content unpickable, a click at (100, 60) reaches the drawer but lies below the
    // title bar, so it must not toggle.
    mContent->setPickable(false);
    // The drawer's top edge is at y 110 in the window; half a font size below it is the middle of
    // the title bar.
    const int title = int(110 - 0.5f * fontSize());
    mDriver.stroke(LEFT, {{100, 60}});
    EXPECT_TRUE(mDrawer->getOpen()) << "a click on the content";
    mDriver.stroke(LEFT, {{100, title}});
    EXPECT_FALSE(mDrawer->getOpen());
    mDriver.stroke(LEFT, {{100, title}});
    EXPECT_TRUE(mDrawer->getOpen());
    mDriver.stroke(Control::MOUSE_BUTTON_RIGHT, {{100, title}});
    EXPECT_TRUE(mDrawer->getOpen()) << "the right button";
    // Only the two left clicks on the title changed the state.
    EXPECT_EQ(mCounter.count, 2);
}

// Its y = 0 is the title's baseline, where a list box prints its label.
TEST_F(DrawerTest, TheSecondarySitsRightAlignedOnTheTitleBarsBottom)
{
    build();
    SmartReference<Control> secondary = new Control;
    secondary->setBounds(GUIRect(0, 0, 16, 12));
    mDrawer->setSecondaryControl(secondary);
    mDrawer->setBounds(GUIRect(10, 10, 210, 110));
    const GUIRect& bounds = secondary->getBounds();
    // Right aligned: the drawer's width of 200 minus the secondary's 16.
    EXPECT_EQ(bounds.getX0(), 184.0f);
    // Its bottom sits at the bottom of the title bar, 100 minus the bar height of fontSize + 1.
    EXPECT_EQ(bounds.getY0(), 100.0f - fontSize() - 1.0f);
    EXPECT_EQ(bounds.getWidth(), 16.0f);
    mDrawer->setOpen(false);
    EXPECT_EQ(secondary->getParent().get(), mDrawer.get()) << "always a child";
    SmartReference<Control> replacement = new Control;
    mDrawer->setSecondaryControl(replacement);
    EXPECT_FALSE(secondary->getParent());
}

// A drawer header as the material panel makes it: a title at the left and a
// class list at the right of the title bar.
class DrawerDrawTest : public corvane_test::GUITest
{
protected:
    // The lowest row of dark (text) pixels in a column range from row y0
    // up, or -1.
    static int lowestTextRow(int x0, int x1, int y0)
    {
        // Scans rows from y0 upward and, in each row, columns x0 to x1; the first pixel whose
        // green byte is under 40 counts as text.
        for (int y = y0; y < sHeight; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixel(x, y)[1] < 40)
                    return y;
        return -1;
    }

};

TEST_F(DrawerDrawTest, TheClassListSharesTheTitlesBaselineInsideTheTitleBar)
{
    SmartReference<Drawer> drawer = new Drawer("EH:");
    SmartReference<vesk::ListBox> list = new vesk::ListBox("HE");
    list->autoSize();
    drawer->setSecondaryControl(list);
    drawer->setBounds(GUIRect(4, 4, 92, 60));
    // Closed, the drawer draws only its title bar, with the list at its right.
    drawer->setOpen(false);
    vesk::GUI::setRoot(drawer);
    vesk::GUI::draw();
    // The list's bounds are in the drawer's space; adding the drawer's x0 gives its window column.
    const int listX = int(list->getBounds().getX0() + drawer->getBounds().getX0());
    // barBottom is the title bar's lower edge as a window row; both searches start 8 rows below
    // it.
    const int barBottom = int(drawer->getBounds().getY1() - drawer->getFont().getSize() - 1.0f);
    const int title = lowestTextRow(4, listX, barBottom - 8);
    const int label = lowestTextRow(listX, 92 - 20, barBottom - 8);
    ASSERT_GE(title, barBottom) << "the title stands inside the title bar";
    EXPECT_EQ(label, title) << "the list's text stands on the title's baseline";
}
