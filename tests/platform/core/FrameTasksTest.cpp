#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/FrameTasks.h"

using vesk::FrameTasks;

namespace {

std::string sRuns;

void first()
{
    sRuns += "first ";
}

void second()
{
    sRuns += "second ";
}

} // namespace

TEST(FrameTasks, EachTaskRunsOnceAFrameInTheOrderAdded)
{
    sRuns.clear();
    FrameTasks::add(&first);
    FrameTasks::add(&second);
    FrameTasks::add(&first);
    FrameTasks::run();
    FrameTasks::run();
    EXPECT_EQ(sRuns, "first second first second ");
}
