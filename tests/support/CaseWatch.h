#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/MakerProcess.h"

namespace corvane_test {

// Which test case runs, for when the process ends before its cases are
// done. The name of the running case is written into the file the test
// framework keeps while cases run (TEST_PREMATURE_EXIT_FILE): the runner of
// a ctest entry (cmake/CorvaneTestRun.cmake) finds the file left behind by
// a case that ended the process and names it. A case that runs past the
// limit (the build's, or CORVANE_CASE_SECONDS when that is a positive
// number) is stopped from a thread of its own: its name is printed, every
// process below the test process is ended (TestProcess), and the process
// ends with a failure. A suite's set-up and tear-down (SetUpTestSuite,
// TearDownTestSuite) and the environments' are watched and named the same
// way, each with the limit of a case. The limit is far beyond what any
// case takes on a busy machine; only a case that hangs reaches it. In a
// child forked from the test process the listener does nothing: the child
// has no watching thread, and the running case and its file are the
// parent's.
class CaseWatch : public testing::EmptyTestEventListener
{
public:
    // The limit from the environment; the file's path from the environment
    // (none: nothing is written).
    CaseWatch();
    // Stops the watching thread (in the process that made the listener).
    ~CaseWatch() override;
    CaseWatch(const CaseWatch&) = delete;
    CaseWatch& operator=(const CaseWatch&) = delete;

    void OnEnvironmentsSetUpStart(const testing::UnitTest&) override;
    void OnEnvironmentsSetUpEnd(const testing::UnitTest&) override;
    void OnTestSuiteStart(const testing::TestSuite& suite) override;
    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;
    void OnTestSuiteEnd(const testing::TestSuite& suite) override;
    void OnEnvironmentsTearDownStart(const testing::UnitTest&) override;
    void OnEnvironmentsTearDownEnd(const testing::UnitTest&) override;

    // Watches a stretch of the run after the cases, under its name (the
    // runner's file is gone then: it is noted only when the stretch is
    // stopped).
    void watchAfterTheCases(const std::string& stretch);

    // The limit a case has, in seconds.
    static int limitSeconds();
    // "Suite.Case".
    static std::string fullName(const testing::TestInfo& test);

private:
    // What the listener and its thread share, the thread itself among it. The
    // thread holds a share for as long as it runs, so a forked child, which
    // has copies of both shares but not the thread, never destroys a
    // condition variable the thread waits on (which would wait for that
    // waiter forever) nor a thread it cannot join.
    struct Watched
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::string running;
        std::chrono::steady_clock::time_point deadline;
        unsigned started = 0;
        bool stopping = false;
        std::thread thread;
    };

    // The stretch of the run that starts now, watched under its name; the
    // name is noted for the runner.
    void begin(const std::string& stretch);
    // No stretch is watched until the next begins; where the run is now is
    // noted.
    void finish(const std::string& where);
    void note(const std::string& where);
    void startWatching(const std::string& stretch);
    void watch(Watched& watched);
    [[noreturn]] void stopHungCase(const std::string& running);

    const MakerProcess mMaker;
    const std::chrono::seconds mLimit;
    const std::string mExitFile;
    const std::shared_ptr<Watched> mWatched;
};

} // namespace corvane_test
