#include <gtest/gtest.h>

#include "corvane/platform/shell/FrameDeadline.h"

using vesk::FrameDeadline;

TEST(FrameDeadline, FramesComeEverySixtiethOfASecondWithoutCatchingUp)
{
    FrameDeadline deadline(10.0);
    EXPECT_EQ(deadline.millisecondsLeft(10.0), 0);
    struct Step {
        double frameEnd; // when the frame finished
        double next;     // when the next one is due
    };
    const Step steps[] = {
        {10.001, 10.0 + FrameDeadline::PERIOD},      // on time: one period later
        {10.020, 10.0 + 2 * FrameDeadline::PERIOD},  // still within the next period
        {10.5, 10.5},                                // late: due at once, no burst to catch up
        {10.501, 10.5 + FrameDeadline::PERIOD},
    };
    for (const Step& step : steps) {
        deadline.advance(step.frameEnd);
        EXPECT_DOUBLE_EQ(deadline.next(), step.next) << step.frameEnd;
    }
}

TEST(FrameDeadline, WaitsAreRoundedUpToWholeMilliseconds)
{
    FrameDeadline deadline(0.0);
    deadline.advance(0.0);
    struct WaitCase {
        double now;
        int milliseconds;
    };
    const WaitCase cases[] = {{0.0, 17}, {0.0166, 1}, {0.01, 7}, {1.0 / 60.0, 0}, {0.5, 0}};
    for (const WaitCase& entry : cases)
        EXPECT_EQ(deadline.millisecondsLeft(entry.now), entry.milliseconds) << entry.now;
}
