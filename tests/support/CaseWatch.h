#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace corvane_test {

// Which test case runs, for when the process ends before its cases are
// done. The name of the running case is written into the file the test
// framework keeps while cases run (TEST_PREMATURE_EXIT_FILE): the runner of
// a ctest entry (cmake/CorvaneTestRun.cmake) finds the file left behind by
// a case that ended the process and names it. A case that runs past the
// limit (sDefaultSeconds, or CORVANE_CASE_SECONDS when that is a positive
// number) is stopped from a thread of its own: its name is printed and the
// process ends with a failure. The limit is far beyond what any case takes
// on a busy machine; only a case that hangs reaches it.
class CaseWatch : public testing::EmptyTestEventListener
{
public:
    static constexpr int sDefaultSeconds = 300;

    // The limit from the environment; the file's path from the environment
    // (none: nothing is written).
    CaseWatch();
    // Stops the watching thread.
    ~CaseWatch() override;
    CaseWatch(const CaseWatch&) = delete;
    CaseWatch& operator=(const CaseWatch&) = delete;

    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;

    // The limit a case has, in seconds.
    static int limitSeconds();

private:
    void note(const std::string& where);
    void watch();
    [[noreturn]] void stopHungCase();

    const std::chrono::seconds mLimit;
    const std::string mExitFile;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::string mCase;
    std::chrono::steady_clock::time_point mDeadline;
    unsigned mStarted = 0;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace corvane_test
