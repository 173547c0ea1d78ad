/*
 * Checks a vertical scroll box: how it sizes and places its content, and the offset it keeps
 * between 0 and content height minus box height. It also covers holding an arrow, paging, dragging
 * the thumb and the mouse wheel. build() replaces the root with a recording control that takes
 * wheel events, so the log shows whether any wheel got past the box. Each call starts a fresh
 * tree. Driver points are window points with y growing upwards, so the down arrow is near y 10 and
 * the up arrow near y 110.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/gui/GUI.h"
#include "corvane/gui/ScrollBox.h"
#include "support/GUIFrameTest.h"

using corvane_test::RecordingControl;
using vesk::Control;
using vesk::GUIRect;
using vesk::ScrollBox;
using vesk::SmartReference;

namespace {

using corvane_test::LEFT;

} // namespace

// A box 100 x 100 at (10, 10) of the window; its bar is 12 wide with 12 high
// arrows, so the track is 76 points and the bar column starts at x 98.
class ScrollBoxTest : public corvane_test::GUIFrameTest
{
protected:
    void build(float contentHeight, float boxHeight = 100)
    {
        mRoot = new RecordingControl("root", mLog, 0, 0, 500, 400);
        // The root accepts the wheel, so a wheel the box passed up would appear as a scrollWheel
        // line in mLog.
        mRoot->mTakesWheel = true;
        mBox = new ScrollBox;
        mContent = new Control;
        mContent->setBounds(GUIRect(0, 0, 50, contentHeight));
        mBox->setContainedControl(mContent);
        mBox->setBounds(GUIRect(10, 10, 110, 10 + boxHeight));
        mRoot->add(mBox);
        vesk::GUI::setRoot(SmartReference<Control>(mRoot));
    }

    void TearDown() override
    {
        mRoot = SmartReference<RecordingControl>();
        corvane_test::GUIFrameTest::TearDown();
    }

    // One frame runs with the pointer already in place, then the button is held for the given
    // number of frames and released.
    void hold(int x, int y, int frames)
    {
        mDriver.moveTo(x, y);
        mDriver.frame();
        mDriver.press(LEFT, x, y);
        for (int i = 0; i < frames; ++i)
            mDriver.frame();
        mDriver.release(LEFT, x, y);
        mDriver.frame();
    }

    SmartReference<RecordingControl> mRoot;
    SmartReference<ScrollBox> mBox;
    SmartReference<Control> mContent;
};

TEST_F(ScrollBoxTest, TheContentTakesTheWidthBesideTheBarAndStartsAtItsTop)
{
    build(1000);
    const GUIRect& content = mContent->getBounds();
    // 88 is the box's 100 minus the 12 point bar.
    EXPECT_EQ(content.getWidth(), 88.0f);
    EXPECT_EQ(content.getY1(), 100.0f) << "the top of the content at the top of the box";
    mBox->scrollEnd();
    // The largest offset is content minus box height, 1000 - 100 = 900. At that offset the
    // content's bottom meets the box's bottom.
    EXPECT_EQ(mBox->getScrollOffset(), 900.0f);
    EXPECT_EQ(content.getY0(), 0.0f);
    mBox->setBounds(GUIRect(10, 10, 110, 210));
    // At a height of 200 the largest offset drops to 1000 - 200 = 800, so 900 is pulled back.
    EXPECT_EQ(mBox->getScrollOffset(), 800.0f) << "a resize re-clamps the offset";

    build(40);
    // Content shorter than the box is stretched to the box's height, and no thumb position is
    // reported.
    EXPECT_EQ(mContent->getBounds().getHeight(), 100.0f) << "short content fills the box";
    float position = 0, size = 0;
    EXPECT_FALSE(mBox->computeSliderPosition(position, size));
}

// 500 points a second while held for 30 frames of 1/60 s.
TEST_F(ScrollBoxTest, AHeldArrowScrolls500PointsASecondClampedAtTheEnd)
{
    // Holding for 30 frames is 0.5 s, or 250 points at 500 a second. So 0 goes to 250 and 900 to
    // 650. A content of 200 caps the end at 100, and 100 - 250 stops at 0.
    const struct {
        const char* name;
        float content;
        int y;
        float start, end;
    } cases[] = {
        {"down arrow", 1000, 15, 0, 250},
        {"down arrow near the end", 200, 15, 0, 100},
        {"up arrow", 1000, 105, 900, 650},
        {"up arrow near the top", 1000, 105, 100, 0},
    };
    for (const auto& entry : cases) {
        build(entry.content);
        // A negative amount scrolls towards the end, so this sets the offset to start from 0.
        mBox->scroll(-entry.start);
        // x 105 is in the bar column. y 15 is on the down arrow at the box's bottom, and y 105 is
        // on the up arrow at its top.
        hold(105, entry.y, 30);
        EXPECT_NEAR(mBox->getScrollOffset(), entry.end, 0.01f) << entry.name;
        mDriver.frame();
        EXPECT_NEAR(mBox->getScrollOffset(), entry.end, 0.01f) << entry.name << ": the release stops it";
    }
}

TEST_F(ScrollBoxTest, APressBesideTheThumbPagesAndTheThumbFollowsADrag)
{
    build(1000);
    float position = 0, size = 0;
    ASSERT_TRUE(mBox->computeSliderPosition(position, size));
    EXPECT_EQ(size, 12.0f) << "never smaller than its skin (7.6 points by proportion)";
    // Position counts from the track's bottom at 12, so 64 puts the 12 point thumb at 76..88 of
    // the box.
    EXPECT_EQ(position, 64.0f) << "at the top of the track";

    // Box y 40 is below the thumb and above the down arrow.
    mDriver.stroke(LEFT, {{105, 50}});
    EXPECT_EQ(mBox->getScrollOffset(), 100.0f) << "below the thumb: a page towards the end";
    ASSERT_TRUE(mBox->computeSliderPosition(position, size));
    EXPECT_EQ(position, 56.0f);
    // Box y 82 is above the thumb, which moved down after the page.
    mDriver.stroke(LEFT, {{105, 10 + 12 + 70}});
    EXPECT_EQ(mBox->getScrollOffset(), 0.0f) << "above it: a page towards the top";
    // x 60 is on the content, outside the bar column.
    mDriver.stroke(LEFT, {{60, 50}});
    EXPECT_EQ(mBox->getScrollOffset(), 0.0f) << "presses on the content";

    // The thumb spans 76..88 of the box: 32 points down over a 64 point
    // span move the content by half of its 900.
    mDriver.stroke(LEFT, {{105, 10 + 82}, {105, 10 + 66}, {105, 10 + 50}});
    EXPECT_EQ(mBox->getScrollOffset(), 450.0f);
}

// A track no longer than the thumb leaves no span to drag over: no thumb
// shows, and a drag in the gutter leaves the offset at 0 and the content's
// place a number.
TEST_F(ScrollBoxTest, ATrackNoLongerThanTheThumbShowsNoThumbAndIgnoresTheGutter)
{
    // The arrows take 24 of the height. A 36 high box leaves a 12 point track, exactly the thumb's
    // size, and a 30 high box leaves 6.
    for (float boxHeight : {36.0f, 30.0f}) {
        build(1000, boxHeight);
        float position = 0, size = 0;
        EXPECT_FALSE(mBox->computeSliderPosition(position, size)) << boxHeight;
        mDriver.stroke(LEFT, {{105, 10 + 18}, {105, 10 + 2}, {105, 10 + 30}});
        EXPECT_EQ(mBox->getScrollOffset(), 0.0f) << boxHeight;
        EXPECT_FALSE(std::isnan(mContent->getBounds().getY0())) << boxHeight;
    }
}

TEST_F(ScrollBoxTest, TheWheelScrollsAndIsAlwaysConsumed)
{
    build(1000);
    mDriver.moveTo(50, 50);
    mDriver.frame();
    const struct {
        float clicks, offset;
    } steps[] = {{-3, 30}, {1, 20}, {5, 0}};
    for (const auto& step : steps) {
        mDriver.wheel(step.clicks);
        mDriver.frame();
        EXPECT_EQ(mBox->getScrollOffset(), step.offset) << step.clicks;
    }
    // No wheel reached the root, even on the step the clamp cut short.
    for (const std::string& line : mLog)
        EXPECT_EQ(line.find("scrollWheel"), std::string::npos) << line;
}
