// Cases that end badly, run only by their own ctest entries (tests/
// CMakeLists.txt), which expect the harness to stop or name them: a case
// that hangs is stopped once it runs past the limit, and a case that ends
// the process, with any status and in any way, fails its entry, named. A
// case that ends the process by a signal or a sanitizer's report leaves
// children that hold the entry's output: they end with the program, and the
// entry ends with what the case wrote before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "corvane/platform/services/ProcessExit.h"

namespace {

// Leaves a child and its own child running for ever, both holding the
// output, and says its last words: once it returns both run.
void leaveChildrenAndSayLastWords()
{
    int started[2];
    ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each keeps the pipe open until it runs sleep.
        fork();
        execlp("sleep", "sleep", "infinity", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(started[1]);
    char byte;
    ASSERT_EQ(read(started[0], &byte, 1), 0);
    std::fprintf(stderr, "the last words of %s\n", testing::UnitTest::GetInstance()->current_test_info()->name());
}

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

TEST(CaseEndings, DISABLED_AnAbortEndsTheChildren)
{
    leaveChildrenAndSayLastWords();
    std::abort();
}

TEST(CaseEndings, DISABLED_ACrashEndsTheChildren)
{
    leaveChildrenAndSayLastWords();
    raise(SIGSEGV);
}

TEST(CaseEndings, DISABLED_AKillEndsTheChildren)
{
    leaveChildrenAndSayLastWords();
    raise(SIGKILL);
}

TEST(CaseEndings, DISABLED_ASanitizersReportEndsTheChildren)
{
    leaveChildrenAndSayLastWords();
    const int* freed = new int(1);
    delete freed;
    EXPECT_EQ(*static_cast<const volatile int*>(freed), 1);
}

} // namespace
