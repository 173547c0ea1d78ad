/*
 * Checks that reports sent through cpr::ErrorCallback while vesk::sErrorCallback is its instance
 * each become one "CPR ERROR" log line naming the message, function and line. Reports sent after
 * the instance is cleared reach no log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/platform/shell/ErrorCatcher.h"
#include "support/LogRecorder.h"

TEST(ErrorCatcher, EachDeviceReportIsOneLogLineNamingTheFunction)
{
    corvane_test::LogRecorder recorder;
    cpr::ErrorCallback::setInstance(&vesk::sErrorCallback);
    cpr::ErrorCallback::report("Texture has no size", "cpr/src/Texture.cpp", "create", 42);
    // The 9u fills the %u, while 7 is the line number; the file path never appears in the line.
    cpr::ErrorCallback::reportArgs("slot %u is out of range", "cpr/src/Render.cpp", "setTexture", 7, 9u);
    cpr::ErrorCallback::setInstance(nullptr);
    cpr::ErrorCallback::report("not logged once the sink is gone", "cpr/src/Render.cpp", "create", 1);
    const std::vector<std::string> expected = {"CPR ERROR: Texture has no size (create, line 42)",
                                               "CPR ERROR: slot 9 is out of range (setTexture, line 7)"};
    EXPECT_EQ(recorder.lines(), expected);
}
