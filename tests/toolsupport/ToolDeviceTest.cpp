#include "toolsupport/ToolDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cpr/src/Buffer.h"
#include "support/LogRecorder.h"

// A tool's log names what the render device refused and why, as the
// application's does: the device comes with the program's sink for its
// reports.
TEST(ToolDevice, WhatTheDeviceRefusesIsLogged)
{
    ASSERT_TRUE(vesk::openToolDevice("test"));
    corvane_test::LogRecorder log;
    cpr::Buffer buffer;
    EXPECT_FALSE(buffer.create(cpr::BufferDesc()));
    const std::string expected = "CPR ERROR: invalid buffer size, buffer size must be positive and nonzero (valid,";
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [&](const std::string& line) { return line.compare(0, expected.size(), expected) == 0; }))
        << (log.lines().empty() ? std::string("nothing logged") : log.lines().front());
}
