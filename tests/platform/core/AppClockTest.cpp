/*
 * Checks AppClock's static Current and Step. init reads the time and zeroes the step, tick derives
 * Step from the elapsed time under a clamp, and a Still scope freezes both while it lives. Tests
 * hand fakeTime in as the source so elapsed times are exact. TearDown passes nullptr so that later
 * tests read the default clock, which the first test compares with std::time.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "corvane/platform/core/AppClock.h"

using vesk::AppClock;

namespace {

double sFakeTime = 0.0;
double fakeTime() { return sFakeTime; }

class AppClockTest : public testing::Test
{
protected:
    void TearDown() override { AppClock::setTimeSource(nullptr); }
};

} // namespace

TEST_F(AppClockTest, InitReadsWallClockWithZeroStep)
{
    AppClock::init();
    EXPECT_EQ(AppClock::Step, 0.0f);
    EXPECT_NEAR(AppClock::Current, static_cast<double>(std::time(nullptr)), 2.0);
    AppClock::tick(-1.0f);
    EXPECT_GE(AppClock::Step, 0.0f);
    EXPECT_LT(AppClock::Step, 1.0f);
}

TEST_F(AppClockTest, StepFollowsTheClampRule)
{
    // A negative clamp leaves the step as elapsed, a positive one caps it (3 s under 0.1 gives
    // 0.1, while 0.05 stays 0.05), and a zero clamp gives 0.
    const struct { float clamp; double elapsed; float step; } cases[] = {
        {-1.0f, 3.0, 3.0f}, {0.1f, 3.0, 0.1f}, {0.1f, 0.05, 0.05f}, {0.0f, 2.0, 0.0f}, {-1.0f, 0.0, 0.0f},
    };
    AppClock::setTimeSource(&fakeTime);
    for (const auto& c : cases) {
        // The time is reset before each init so every case measures from the same start.
        sFakeTime = 1.7e9;
        AppClock::init();
        EXPECT_EQ(AppClock::Step, 0.0f);
        sFakeTime += c.elapsed;
        AppClock::tick(c.clamp);
        EXPECT_NEAR(AppClock::Step, c.step, 1e-6) << c.clamp << " " << c.elapsed;
        EXPECT_EQ(AppClock::Current, sFakeTime);
    }
}

TEST_F(AppClockTest, AStillClockReadsNoStepAndKeepsItsTimeUntilItEnds)
{
    AppClock::setTimeSource(&fakeTime);
    sFakeTime = 1.7e9;
    AppClock::init();
    sFakeTime += 0.5;
    AppClock::tick(-1.0f);
    {
        const AppClock::Still still;
        sFakeTime += 2.0;
        EXPECT_EQ(AppClock::Step, 0.0f);
        EXPECT_EQ(AppClock::Current, 1.7e9 + 0.5);
    }
    // When the Still ends, the step read before it returns. The following tick counts the 2 s that
    // passed inside it.
    EXPECT_EQ(AppClock::Step, 0.5f);
    AppClock::tick(-1.0f);
    EXPECT_EQ(AppClock::Step, 2.0f) << "the next tick counts the time that passed meanwhile";
}
