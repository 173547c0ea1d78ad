/*
 * Tests for AutoWindow, which places its elements left to right in rows and arranges them again on
 * each setBounds. Rows go down from the top of the bounds, with y growing upward, and each element
 * sits on its row's bottom edge; by default the margins are 6 points and the spacings 4.
 * getDesiredSize reports the content height, with the height stretchable and the width not. A
 * nested layout's change of height is passed up through checkResize.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/AutoWindowStretchSpace.h"
#include "support/GUIFrameTest.h"

using vesk::AutoWindow;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;

namespace {

// A layout element of a fixed desired size.
SmartReference<Control> box(float width, float height)
{
    // The control's own bounds serve as its desired size; a height of 0 makes an element that adds
    // no height to its row.
    SmartReference<Control> made = new Control;
    made->setBounds(GUIRect(0, 0, width, height));
    return made;
}

// Where each child ended up, as "x0 y0 x1 y1".
std::vector<std::string> placed(const AutoWindow& window)
{
    // Positions are cut to whole points by static_cast<int>, so a fractional layout would show
    // truncated.
    std::vector<std::string> out;
    for (uint32_t i = 0; i < window.getChildCount(); ++i) {
        const GUIRect& bounds = window.getChild(i)->getBounds();
        out.push_back(std::to_string(static_cast<int>(bounds.getX0())) + " " +
                      std::to_string(static_cast<int>(bounds.getY0())) + " " +
                      std::to_string(static_cast<int>(bounds.getX1())) + " " +
                      std::to_string(static_cast<int>(bounds.getY1())));
    }
    return out;
}

float contentHeight(const AutoWindow& window)
{
    float width = 0, height = 0;
    bool stretchWidth = false, stretchHeight = false;
    // Every panel in these tests stretches in height and not in width, so both flags are checked
    // as well as the height returned.
    window.getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_FALSE(stretchWidth);
    EXPECT_TRUE(stretchHeight);
    return height;
}

} // namespace

class AutoWindowTest : public corvane_test::GUIFrameTest
{
};

// Margins 6, spacing 4 (the defaults). Each stretch space is 1 x 1 point
// before it takes its share; the row's last one takes the rounding.
TEST_F(AutoWindowTest, StretchSpacesShareTheSpareWidthInWholePoints)
{
    const struct {
        const char* name;
        float width;
        std::vector<float> fixed; // fixed elements before the stretch spaces
        int stretchCount;
        std::vector<std::string> expected;
    } cases[] = {
        // used 1 + 4 + 1 = 6: 21 spare, shares 10 and 11.
        {"two over 21", 39, {}, 2, {"6 83 17 84", "21 83 33 84"}},
        // used 11: 31 spare, shares 10, 10, 11.
        {"three over 31", 54, {}, 3, {"6 83 17 84", "21 83 32 84", "36 83 48 84"}},
        // used 16: 43 spare, shares 10, 10, 10, 11: 2 points stay empty.
        {"four over 43", 71, {}, 4, {"6 83 17 84", "21 83 32 84", "36 83 47 84", "51 83 63 84"}},
        // used 20 + 4 + 1 = 25: 20 spare, a whole share.
        {"one beside a fixed element", 57, {20}, 1, {"6 83 26 83", "30 83 51 84"}},
        // No room: the share is negative and the element ends left of its start.
        {"a row too wide", 30, {30}, 1, {"6 83 36 83", "40 83 24 84"}},
    };
    // For "two over 21": 39 wide, less two 6-point margins, the two 1-point spaces and one 4-point
    // gap, leaves 21. That gives 10 to each space, with 11 to the last, so the spaces run 6..17
    // and 21..33. The fixed elements have height 0 and sit on the 1-point row's bottom, 83.
    for (const auto& entry : cases) {
        SmartReference<AutoWindow> window = new AutoWindow(nullptr);
        for (float width : entry.fixed)
            window->addElement(box(width, 0));
        for (int i = 0; i < entry.stretchCount; ++i)
            window->addStretchSpace();
        // The height 90 puts the only row's top at 90 - 6 = 84.
        window->setBounds(GUIRect(0, 0, entry.width, 90));
        EXPECT_EQ(placed(*window), entry.expected) << entry.name;
    }
}

TEST_F(AutoWindowTest, RowsGoDownFromTheTopAndSitOnTheirBottoms)
{
    const struct {
        const char* name;
        std::function<void(AutoWindow&)> fill;
        std::vector<std::string> expected;
        float contentHeight;
    } cases[] = {
        {"an empty panel: two margins less a row spacing", [](AutoWindow&) {}, {}, 2 * 6 - 4},
        {"the tallest element sets the row's height",
         [](AutoWindow& w) {
             w.addElement(box(20, 10));
             w.addElement(box(30, 25));
             w.addElement(box(5, 0));
         },
         {"6 69 26 79", "30 69 60 94", "64 69 69 69"}, 6 + 25 + 6},
        {"a null element ends the row",
         [](AutoWindow& w) {
             w.addElement(box(20, 10));
             // A null element is not placed as a child: it only starts a new row, 4 points under
             // the first.
             w.addElement(SmartReference<Control>());
             w.addElement(box(30, 12));
         },
         {"6 84 26 94", "6 68 36 80"}, 6 + 10 + 4 + 12 + 6},
        {"each further break adds an empty row",
         [](AutoWindow& w) {
             w.addElement(box(20, 10));
             w.addReturn(3);
             w.addElement(box(30, 12));
         },
         {"6 84 26 94", "6 60 36 72"}, 6 + 10 + 4 + 4 + 4 + 12 + 6},
        {"a fixed space is a gap of its width",
         [](AutoWindow& w) {
             w.addElement(box(20, 10));
             w.addSpace(15);
             w.addElement(box(30, 10));
         },
         {"6 84 26 94", "30 84 45 84", "49 84 79 94"}, 6 + 10 + 6},
        {"padding changes the margins and spacings",
         [](AutoWindow& w) {
             w.setPadding(10, 8, 2, 3);
             w.addElement(box(20, 10));
             w.addElement(box(30, 10));
             w.addReturn(1);
             w.addElement(box(40, 10));
         },
         {"10 82 30 92", "32 82 62 92", "10 69 50 79"}, 8 + 10 + 3 + 10 + 8},
    };
    // Height 100 puts the first row's top at 94. In "the tallest element", the 25-point box fills
    // 69..94 and the others sit on 69. addReturn(3) ends the row and adds two empty rows that each
    // cost only a 4-point spacing, so the next element's top is 84 - 12 = 72. setPadding(10, 8, 2,
    // 3) gives a left margin of 10, top and bottom margins of 8, 2 points between elements and 3
    // between rows.
    for (const auto& entry : cases) {
        SmartReference<AutoWindow> window = new AutoWindow(nullptr);
        entry.fill(*window);
        window->setBounds(GUIRect(0, 0, 200, 100));
        EXPECT_EQ(placed(*window), entry.expected) << entry.name;
        EXPECT_EQ(contentHeight(*window), entry.contentHeight) << entry.name;
    }
}

TEST_F(AutoWindowTest, ATitledPanelReservesItsTitleBar)
{
    // A title is given here, while the other tests pass nullptr for none.
    SmartReference<AutoWindow> window = new AutoWindow("Properties");
    const float titleHeight = window->getTitleBarHeight();
    ASSERT_GT(titleHeight, 0.0f);
    window->setBounds(GUIRect(0, 0, 200, 100));
    // The title bar's height is added to the empty panel's 8 points.
    EXPECT_EQ(contentHeight(*window), 2 * 6 - 4 + titleHeight);
    window->addElement(box(20, 10));
    window->setBounds(GUIRect(0, 0, 200, 100));
    // The first row's top moves down from 94 by the title bar's height.
    EXPECT_EQ(window->getChild(0)->getBounds().getY1(), 100 - 6 - titleHeight);
}

TEST_F(AutoWindowTest, EachArrangementRebuildsTheChildrenFromTheElements)
{
    SmartReference<AutoWindow> window = new AutoWindow(nullptr);
    window->addElement(box(20, 10));
    window->addElement(box(30, 10));
    window->setBounds(GUIRect(0, 0, 200, 100));
    // add() makes a plain child outside the element list, so arrangeElements drops it and keeps
    // the two elements.
    window->add(box(5, 5));
    EXPECT_EQ(window->getChildCount(), 3u);
    window->arrangeElements();
    EXPECT_EQ(window->getChildCount(), 2u);

    // clearElements removes the children at once, and arranging an empty list adds none.
    window->clearElements();
    EXPECT_EQ(window->getChildCount(), 0u);
    window->arrangeElements();
    EXPECT_EQ(window->getChildCount(), 0u);
}

TEST_F(AutoWindowTest, ANestedLayoutsChangeOfHeightReachesTheOuterLayout)
{
    SmartReference<AutoWindow> outer = new AutoWindow(nullptr);
    SmartReference<AutoWindow> inner = new AutoWindow(nullptr);
    SmartReference<Control> item = box(20, 10);
    inner->addElement(item);
    outer->addElement(inner);
    outer->addElement(box(30, 5));
    outer->setBounds(GUIRect(0, 0, 200, 300));
    // The outer layout measured the inner one before it had arranged.
    inner->checkResize();
    // checkResize on the inner layout gives it its content height, 22, and the outer row takes
    // that height because the 5-point box is shorter.
    EXPECT_EQ(inner->getBounds().getHeight(), 6 + 10 + 6);
    EXPECT_EQ(contentHeight(*outer), 6 + 22 + 6);

    item->setBounds(GUIRect(0, 0, 20, 40));
    // checkResize on the item passes the change up through the inner layout to the outer one: 6 +
    // 40 + 6 makes the inner 52 points high and the outer's content 64.
    item->checkResize();
    EXPECT_EQ(inner->getBounds().getHeight(), 6 + 40 + 6);
    EXPECT_EQ(contentHeight(*outer), 6 + 52 + 6);
}
