/*
 * Tests the tab selector's hit-testing, events and size request. A root control over the window
 * holds a selector of three tabs, each press is a one-frame mouse stroke from the driver, and the
 * counter on mCallback totals the events raised. selectTab is checked to change the selection
 * without adding to that count.
 */
#include <gtest/gtest.h>

#include "corvane/gui/GUI.h"
#include "corvane/gui/TabSelector.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"

using corvane_test::CallbackCounter;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;
using vesk::TabSelector;

class TabSelectorTest : public corvane_test::GUIFrameTest
{
};

// Three tabs over 300 points (at x 10..310 of the window): 100 each.
TEST_F(TabSelectorTest, APressSelectsTheTabUnderItWithAnEventAndCodeSelectsQuietly)
{
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 500, 400));
    SmartReference<TabSelector> tabs = new TabSelector;
    // The null label adds no tab, leaving Scene, Render and Post, which is why index 3 is out of
    // range below.
    const char* const labels[] = {"Scene", "Render", nullptr, "Post"};
    for (const char* label : labels)
        tabs->addTab(label);
    tabs->setBounds(GUIRect(10, 10, 310, 30));
    root->add(tabs);
    vesk::GUI::setRoot(root);
    CallbackCounter counter;
    counter.listen(tabs->mCallback);

    // Each row holds the selected tab and the running event total after its press. Window x 160 is
    // 150 into the selector, inside the second 100-point tab; x 109 is 99, still the first.
    // Pressing the selected tab again still raises an event, and the right button neither selects
    // nor raises.
    const struct {
        const char* name;
        uint32_t button;
        int x;
        int selected, events;
    } presses[] = {
        {"the middle", Control::MOUSE_BUTTON_LEFT, 160, 1, 1},
        {"the same tab again", Control::MOUSE_BUTTON_LEFT, 160, 1, 2},
        {"the last point of the first tab", Control::MOUSE_BUTTON_LEFT, 109, 0, 3},
        {"the last tab", Control::MOUSE_BUTTON_LEFT, 300, 2, 4},
        {"the right button", Control::MOUSE_BUTTON_RIGHT, 160, 2, 4},
    };
    for (const auto& press : presses) {
        mDriver.stroke(press.button, {{press.x, 20}});
        EXPECT_EQ(tabs->getSelectedTab(), press.selected) << press.name;
        EXPECT_EQ(counter.count, press.events) << press.name;
    }

    // selectTab returns whether the index names a tab; 3 and -1 fail and leave tab 0 selected.
    EXPECT_TRUE(tabs->selectTab(0));
    EXPECT_EQ(tabs->getSelectedTab(), 0);
    for (int outside : {3, -1})
        EXPECT_FALSE(tabs->selectTab(outside)) << outside;
    EXPECT_EQ(tabs->getSelectedTab(), 0);
    EXPECT_EQ(counter.count, 4) << "selectTab raises nothing";
}

TEST_F(TabSelectorTest, ItWantsTheLabelsWithPaddingAndTheSkinsHeight)
{
    SmartReference<TabSelector> tabs = new TabSelector;
    // With no tabs it keeps the bounds' width of 77 but asks for a height of 20, not the 5 it was
    // given.
    tabs->setBounds(GUIRect(0, 0, 77, 5));
    float width = 0, height = 0;
    bool stretchWidth = false, stretchHeight = false;
    tabs->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(width, 77.0f) << "without tabs the current width";
    EXPECT_EQ(height, 20.0f);
    EXPECT_TRUE(stretchWidth);
    tabs->addTab("A");
    tabs->addTab("Bb");
    tabs->getDesiredSize(width, height, stretchWidth, stretchHeight);
    const vesk::Font& font = tabs->getFont();
    // For two tabs: both label widths plus twice the width of "____" as padding.
    EXPECT_FLOAT_EQ(width, font.getStringWidth("A", vesk::Font::sNoLimit) +
                               font.getStringWidth("Bb", vesk::Font::sNoLimit) +
                               2 * font.getStringWidth("____", vesk::Font::sNoLimit));
}
