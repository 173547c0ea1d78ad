/*
 * Guards against test stretches that hang. Each listener event writes the name of the stretch now
 * running to the premature-exit file and arms a deadline in the shared Watched. A background
 * thread waits on the condition variable until the deadline. If the same stretch is still running
 * then, the thread prints its name, ends the descendant processes and exits the process. begin and
 * startWatching set the name and the deadline, finish clears the name, and both bump started so
 * the thread notices the change. Every event does nothing in a forked child.
 */
#include "support/CaseWatch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/TestProcess.h"

namespace corvane_test {

namespace {

// The build's limit, which the ctest entries' limits leave room for
// (cmake/CorvaneTestLimits.cmake).
constexpr int sDefaultSeconds = CORVANE_CASE_SECONDS;

// The status of a process whose case was stopped.
constexpr int sStoppedStatus = 1;

// Whether no case of the suite runs after this one: its suite's tear-down
// follows.
bool lastToRun(const testing::TestInfo& test)
{
    const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
    bool after = false;
    // A case counts as not last if any case after it in the suite will run. For cases A, B and C
    // with C filtered out, B is last, because C's should_run is false.
    for (int index = 0; suite && index < suite->total_test_count(); ++index) {
        const testing::TestInfo* other = suite->GetTestInfo(index);
        if (after && other->should_run())
            return false;
        after = after || other == &test;
    }
    return true;
}

} // namespace

CaseWatch::CaseWatch()
    : mLimit(limitSeconds()),
      mExitFile(std::getenv("TEST_PREMATURE_EXIT_FILE") ? std::getenv("TEST_PREMATURE_EXIT_FILE") : ""),
      mWatched(std::make_shared<Watched>())
{
    // The lambda holds its own copy of the shared_ptr, so Watched outlives the listener for as
    // long as the thread runs.
    mWatched->thread = std::thread([this, watched = mWatched] { watch(*watched); });
}

CaseWatch::~CaseWatch()
{
    // In a forked child the thread does not exist, so nothing is stopped or joined.
    if (!mMaker.isCurrent())
        return;
    {
        const std::lock_guard<std::mutex> lock(mWatched->mutex);
        mWatched->stopping = true;
    }
    mWatched->changed.notify_all();
    mWatched->thread.join();
}

int CaseWatch::limitSeconds()
{
    const char* text = std::getenv("CORVANE_CASE_SECONDS");
    char* end = nullptr;
    const long seconds = text ? std::strtol(text, &end, 10) : 0;
    // Accepts only a whole decimal number from 1 to 86400. "30s" fails because end points at 's',
    // and "", "0" and "-5" also fall back to the build's limit.
    return text && *text && !*end && seconds > 0 && seconds <= 86400 ? int(seconds) : sDefaultSeconds;
}

std::string CaseWatch::fullName(const testing::TestInfo& test)
{
    return std::string(test.test_suite_name()) + "." + test.name();
}

void CaseWatch::OnEnvironmentsSetUpStart(const testing::UnitTest&)
{
    begin("the environments' set-up");
}

void CaseWatch::OnEnvironmentsSetUpEnd(const testing::UnitTest&)
{
    finish("after the environments' set-up");
}

void CaseWatch::OnTestSuiteStart(const testing::TestSuite& suite)
{
    begin("the set-up of the suite " + std::string(suite.name()) + " (SetUpTestSuite)");
}

void CaseWatch::OnTestStart(const testing::TestInfo& test)
{
    begin(fullName(test));
}

void CaseWatch::OnTestEnd(const testing::TestInfo& test)
{
    // The end of a case starts a new stretch rather than finishing one, so the time until the next
    // case, including TearDownTestSuite after the last case, is watched too.
    begin(lastToRun(test) ? "the tear-down of the suite " + std::string(test.test_suite_name()) +
                                " (TearDownTestSuite), after " + fullName(test)
                          : "after " + fullName(test));
}

void CaseWatch::OnTestSuiteEnd(const testing::TestSuite& suite)
{
    finish("after the suite " + std::string(suite.name()));
}

void CaseWatch::OnEnvironmentsTearDownStart(const testing::UnitTest&)
{
    begin("the environments' tear-down");
}

void CaseWatch::OnEnvironmentsTearDownEnd(const testing::UnitTest&)
{
    finish("after the environments' tear-down");
}

void CaseWatch::watchAfterTheCases(const std::string& stretch)
{
    if (mMaker.isCurrent())
        startWatching(stretch);
}

void CaseWatch::begin(const std::string& stretch)
{
    if (!mMaker.isCurrent())
        return;
    note(stretch);
    startWatching(stretch);
}

void CaseWatch::startWatching(const std::string& stretch)
{
    {
        const std::lock_guard<std::mutex> lock(mWatched->mutex);
        mWatched->running = stretch;
        // Each begin gives the new stretch the full limit, counted from now.
        mWatched->deadline = std::chrono::steady_clock::now() + mLimit;
        // The bump changes the waiting thread's snapshot of started, so it picks up the new
        // deadline even when the stretch keeps the same name.
        ++mWatched->started;
    }
    mWatched->changed.notify_all();
}

void CaseWatch::finish(const std::string& where)
{
    if (!mMaker.isCurrent())
        return;
    {
        const std::lock_guard<std::mutex> lock(mWatched->mutex);
        mWatched->running.clear();
        // The bump wakes the thread so it sees that nothing runs and waits without a deadline.
        ++mWatched->started;
    }
    mWatched->changed.notify_all();
    note(where);
}

void CaseWatch::note(const std::string& where)
{
    // Without TEST_PREMATURE_EXIT_FILE nothing is written.
    if (mExitFile.empty())
        return;
    // Mode "w" truncates the file, so it holds only the latest note.
    if (FILE* file = std::fopen(mExitFile.c_str(), "w")) {
        std::fputs(where.c_str(), file);
        std::fclose(file);
    }
}

void CaseWatch::watch(Watched& watched)
{
    std::unique_lock<std::mutex> lock(watched.mutex);
    while (!watched.stopping) {
        // A snapshot of started: the predicate turns true when any begin or finish follows, or
        // when stopping is set.
        const unsigned started = watched.started;
        const auto changed = [&] { return watched.stopping || watched.started != started; };
        // With nothing running, the thread waits with no deadline.
        if (watched.running.empty())
            watched.changed.wait(lock, changed);
        else if (!watched.changed.wait_until(lock, watched.deadline, changed))
            stopHungCase(watched.running);
    }
}

void CaseWatch::stopHungCase(const std::string& running)
{
    const std::string message = running + " ran past the limit of " + std::to_string(mLimit.count()) +
                                " s a test case has (CORVANE_CASE_SECONDS) and was stopped";
    note(message);
    std::printf("\n[  STOPPED ] %s\n", message.c_str());
    std::fflush(stdout);
    // A process the stopped case left would hold the entry's output open
    // until ctest's limit, and outlive the test program.
    TestProcess::endDescendants();
    // _exit ends the process at once, skipping destructors and atexit handlers; stdout was flushed
    // just before.
    _exit(sStoppedStatus);
}

} // namespace corvane_test
