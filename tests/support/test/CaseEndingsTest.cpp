// Cases that end badly, run only by their own ctest entries (tests/
// CMakeLists.txt), which expect the harness to stop or name them: a case
// that hangs is stopped once it runs past the limit, and a case that ends
// the process, with any status and in any way, fails its entry, named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "corvane/platform/services/ProcessExit.h"

namespace {

TEST(CaseEndings, DISABLED_AHungCaseIsStopped)
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST(CaseEndings, DISABLED_ExitEndsTheProcess)
{
    std::exit(0);
}

TEST(CaseEndings, DISABLED_UnderscoreExitEndsTheProcess)
{
    _exit(0);
}

TEST(CaseEndings, DISABLED_TheProductsExitWithoutAHandlerEndsTheProcess)
{
    vesk::ProcessExit::exit(0);
}

} // namespace
