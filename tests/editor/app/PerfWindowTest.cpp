/*
 * Tests the editor's performance window by running harness frames at a fixed frame time set on the
 * driver, then reading the window's recorded calls for vertical-sync switches. While hidden, the
 * window averages frame times over an interval, which is 20 frames in these tests, and issues a
 * sync switch when each interval ends. While shown, the window turns sync off and prints the
 * average and its difference from a tare value. `finishInterval` aligns each test with an interval
 * boundary, so the frame counts it uses land exactly on interval ends.
 */
#include "corvane/editor/app/PerfWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "corvane/editor/app/Editor.h"
#include "corvane/gui/Text.h"
#include "corvane/gui/TextBox.h"
#include "support/ControlSearch.h"
#include "support/EditorHarnessTest.h"

using corvane_test::findControl;

namespace {

class PerfWindowTest : public corvane_test::EditorHarnessTest
{
protected:
    void SetUp() override
    {
        corvane_test::EditorHarnessTest::SetUp();
        // Nothing drawn is looked at: the small window keeps the frames short.
        start({}, corvane_test::EditorHarness::USER_PREPARED, corvane_test::EditorHarness::sSmallSize);
        // Run until an interval ends, so the next one starts afresh.
        mHarness->driver().setFrameSeconds(0.020);
        finishInterval();
    }

    // Frames until one ends an interval (every interval's end switches
    // the sync), the calls then forgotten.
    void finishInterval()
    {
        window().clearCalls();
        // Bounded at 100 frames so a window that never switches fails the test instead of hanging.
        // The loop stops at the first frame that records any "setVsync" call.
        for (int i = 0; i < 100 && lastSync().empty(); ++i)
            mHarness->frame();
        // Clears the calls again so tests start with an empty record and `lastSync` sees only
        // their own frames.
        window().clearCalls();
    }

    corvane_test::HarnessWindow& window() { return mHarness->window(); }
    vesk::PerfWindow& perf() { return *mHarness->editor().mPerfWindow; }

    // The last vertical-sync switch, or "" when there was none.
    std::string lastSync() const
    {
        const std::vector<std::string>& calls = mHarness->window().calls();
        // Searches from the end, so the most recent switch wins. `rfind(..., 0) == 0` is a prefix
        // test.
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->rfind("setVsync", 0) == 0)
                return *call;
        return "";
    }

    vesk::TextBox& box(unsigned nth)
    {
        vesk::TextBox* found = dynamic_cast<vesk::TextBox*>(
            findControl(perf(), [&](vesk::Control& control) { return dynamic_cast<vesk::TextBox*>(&control) && nth-- == 0; }));
        EXPECT_NE(found, nullptr);
        return *found;
    }

    bool shows(const std::string& text)
    {
        // Matches only when the whole text is equal, so "Avg: 31.25 ms" must be formatted exactly.
        return findControl(perf(), [&](vesk::Control& control) { return text == control.getText(); }) != nullptr;
    }
};

TEST_F(PerfWindowTest, HiddenItSwitchesSyncByTheAverageAtTheEndOfEachInterval)
{
    EXPECT_TRUE(perf().getHidden());
    const struct {
        double seconds;
        const char* sync;
    } intervals[] = {{0.020, "setVsync 1"}, {0.030, "setVsync 0"}, {0.028, "setVsync 1"}, {0.029, "setVsync 0"}};
    for (const auto& interval : intervals) {
        mHarness->driver().setFrameSeconds(interval.seconds);
        // 19 frames leave the interval one frame short, so no switch may appear yet. The 20th
        // frame must produce one.
        mHarness->frames(19);
        EXPECT_EQ(lastSync(), "") << interval.seconds << ": nothing before the interval ends";
        mHarness->frame();
        EXPECT_EQ(lastSync(), interval.sync) << interval.seconds;
        window().clearCalls();
    }
}

TEST_F(PerfWindowTest, ShownItSwitchesSyncOffAndShowsTheAverageAndTheTare)
{
    // Frame times that binary fractions hold exactly.
    perf().setHidden(false);
    // 1/32 s is 31.25 ms. With no tare set yet, "Rel" equals the average.
    mHarness->driver().setFrameSeconds(1.0 / 32.0);
    mHarness->frames(20);
    EXPECT_EQ(lastSync(), "setVsync 0");
    EXPECT_TRUE(shows("Avg: 31.25 ms"));
    EXPECT_TRUE(shows("Rel: +31.25 ms"));

    // Clicking "Tare:" copies the current average into the second TextBox, which is `box(1)`.
    mHarness->driver().stroke(0, {mHarness->pointOf("Tare:")});
    EXPECT_EQ(box(1).getConverter()->toFloat(), 31.25f);
    // Waits for the interval to end so the next average is reported relative to the new tare.
    finishInterval();
    EXPECT_TRUE(shows("Rel: +0.00 ms"));
    mHarness->driver().setFrameSeconds(1.0 / 16.0);
    // 1/16 s is 62.50 ms, and 62.50 − 31.25 gives the "+31.25 ms" expected under "Rel".
    mHarness->frames(20);
    EXPECT_EQ(lastSync(), "setVsync 0");
    EXPECT_TRUE(shows("Avg: 62.50 ms"));
    EXPECT_TRUE(shows("Rel: +31.25 ms"));

    mHarness->driver().stroke(0, {mHarness->pointOf("Close")});
    EXPECT_TRUE(perf().getHidden());
}

TEST_F(PerfWindowTest, AnIntervalOfZeroOrLessAveragesEveryFrame)
{
    for (int interval : {0, -3}) {
        // Writes the interval into the first TextBox, `box(0)`. At 0 or below, every frame ends an
        // interval, so every frame below records a switch.
        box(0).getConverter()->fromInt(interval);
        const double seconds[] = {0.020, 0.030, 0.020, 0.040};
        for (double frame : seconds) {
            mHarness->driver().setFrameSeconds(frame);
            mHarness->frame();
            EXPECT_EQ(lastSync(), frame < 0.028 ? "setVsync 1" : "setVsync 0") << interval << " " << frame;
            window().clearCalls();
        }
    }
}

} // namespace
