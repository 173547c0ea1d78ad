#include "support/CaseWatch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace corvane_test {

namespace {

// The status of a process whose case was stopped.
constexpr int sStoppedStatus = 1;

std::string fullName(const testing::TestInfo& test)
{
    return std::string(test.test_suite_name()) + "." + test.name();
}

} // namespace

CaseWatch::CaseWatch()
    : mLimit(limitSeconds()),
      mExitFile(std::getenv("TEST_PREMATURE_EXIT_FILE") ? std::getenv("TEST_PREMATURE_EXIT_FILE") : ""),
      mThread(&CaseWatch::watch, this)
{
}

CaseWatch::~CaseWatch()
{
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    mThread.join();
}

int CaseWatch::limitSeconds()
{
    const char* text = std::getenv("CORVANE_CASE_SECONDS");
    char* end = nullptr;
    const long seconds = text ? std::strtol(text, &end, 10) : 0;
    return text && *text && !*end && seconds > 0 && seconds <= 86400 ? int(seconds) : sDefaultSeconds;
}

void CaseWatch::OnTestStart(const testing::TestInfo& test)
{
    const std::string name = fullName(test);
    note(name);
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mCase = name;
        mDeadline = std::chrono::steady_clock::now() + mLimit;
        ++mStarted;
    }
    mChanged.notify_all();
}

void CaseWatch::OnTestEnd(const testing::TestInfo& test)
{
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mCase.clear();
        ++mStarted;
    }
    mChanged.notify_all();
    note("after " + fullName(test));
}

void CaseWatch::note(const std::string& where)
{
    if (mExitFile.empty())
        return;
    if (FILE* file = std::fopen(mExitFile.c_str(), "w")) {
        std::fputs(where.c_str(), file);
        std::fclose(file);
    }
}

void CaseWatch::watch()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mStopping) {
        const unsigned started = mStarted;
        const auto changed = [&] { return mStopping || mStarted != started; };
        if (mCase.empty())
            mChanged.wait(lock, changed);
        else if (!mChanged.wait_until(lock, mDeadline, changed))
            stopHungCase();
    }
}

void CaseWatch::stopHungCase()
{
    const std::string message = mCase + " ran past the limit of " + std::to_string(mLimit.count()) +
                                " s a test case has (CORVANE_CASE_SECONDS) and was stopped";
    note(message);
    std::printf("\n[  STOPPED ] %s\n", message.c_str());
    std::fflush(stdout);
    _exit(sStoppedStatus);
}

} // namespace corvane_test
