/*
 * Checks FrameTasks, a process-wide list of functions that run() calls in the order they were
 * added, each call of run() being one frame. Tasks stay in the list after running, so a second run
 * repeats them. The two tests share the list, and each checks only its own output string, so tasks
 * left by the other test do not disturb it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "corvane/platform/core/FrameTasks.h"

using vesk::FrameTasks;

namespace {

std::string sRuns;
std::string sLateRuns;

void first()
{
    sRuns += "first ";
}

void second()
{
    sRuns += "second ";
}

// Each N is a distinct function, so the 24 adds below register 24 different tasks rather than one
// pointer again.
template <int N>
void addedWhileRunning()
{
    sLateRuns += std::to_string(N) + " ";
}

template <int... N>
void addLateTasks(std::integer_sequence<int, N...>)
{
    (FrameTasks::add(&addedWhileRunning<N>), ...);
}

// Adds more tasks than the list has room for, so the list moves while it
// runs, with a task after this one still to run.
void addingTask()
{
    sLateRuns += "adds ";
    addLateTasks(std::make_integer_sequence<int, 24>());
}

void addedAfterTheAddingTask()
{
    sLateRuns += "next ";
}

} // namespace

TEST(FrameTasks, EachTaskRunsOnceAFrameInTheOrderAdded)
{
    sRuns.clear();
    FrameTasks::add(&first);
    FrameTasks::add(&second);
    // The same function may be added twice; it then runs twice a frame, once at each place.
    FrameTasks::add(&first);
    FrameTasks::run();
    FrameTasks::run();
    EXPECT_EQ(sRuns, "first second first second ");
}

TEST(FrameTasks, ATaskAddedByARunningTaskRunsAfterIt)
{
    std::string frame = "adds next ";
    for (int n = 0; n < 24; ++n)
        frame += std::to_string(n) + " ";
    sLateRuns.clear();
    FrameTasks::add(&addingTask);
    FrameTasks::add(&addedAfterTheAddingTask);
    FrameTasks::run();
    // The 24 late tasks come after "next": a task added during run() runs in the same frame, after
    // the tasks already in the list.
    EXPECT_EQ(sLateRuns, frame);
    sLateRuns.clear();
    FrameTasks::run();
    // The second frame prints the same line, so each late task runs once a frame even though
    // addingTask adds all 24 again.
    EXPECT_EQ(sLateRuns, frame) << "added once";
}
