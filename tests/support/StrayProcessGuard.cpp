/*
 * Every framework hook calls `check` first, which ends the calling process unless it is the test
 * process. `enter` then names the stretch the test process is now in, and that name is the
 * `mStretch` a child forked later carries. At each case's end, stray reports whose origin matches
 * the case fail it; the others are printed and clear `mAllOnTheirCases`. `reportTheRest` does the
 * same for what is left after the cases.
 */
#include "support/StrayProcessGuard.h"

#include <cstdio>

#include "support/CaseWatch.h"
#include "support/TestProcess.h"

namespace corvane_test {

void StrayProcessGuard::OnEnvironmentsSetUpStart(const testing::UnitTest&)
{
    enter("the environments' set-up");
}

void StrayProcessGuard::OnTestSuiteStart(const testing::TestSuite& suite)
{
    // `check` comes before `enter`, so a stray still reports the stretch it was forked in.
    check("the start of the suite " + std::string(suite.name()));
    enter("the set-up of the suite " + std::string(suite.name()));
}

void StrayProcessGuard::OnTestStart(const testing::TestInfo& test)
{
    check("the start of " + CaseWatch::fullName(test));
    enter(CaseWatch::fullName(test));
}

void StrayProcessGuard::OnTestEnd(const testing::TestInfo& test)
{
    check("the end of " + CaseWatch::fullName(test));
    for (const TestProcess::StrayReport& report : TestProcess::takeStrayReports()) {
        // Reports are matched to the ending case by its full name string.
        if (report.origin == CaseWatch::fullName(test))
            ADD_FAILURE() << report.message;
        else
            nameElsewhere(report.message);
    }
    // The new name is entered after the reports, so children forked in the tear-down are named for
    // it.
    enter("the tear-down after " + CaseWatch::fullName(test));
}

void StrayProcessGuard::OnTestSuiteEnd(const testing::TestSuite& suite)
{
    check("the end of the suite " + std::string(suite.name()));
}

void StrayProcessGuard::OnEnvironmentsTearDownStart(const testing::UnitTest&)
{
    check("the start of the environments' tear-down");
    enter("the environments' tear-down");
}

bool StrayProcessGuard::reportTheRest()
{
    for (const TestProcess::StrayReport& report : TestProcess::awaitForkedProcesses())
        nameElsewhere(report.message);
    return mAllOnTheirCases;
}

void StrayProcessGuard::check(const std::string& where) const
{
    if (!TestProcess::isCurrent())
        TestProcess::endStray(mStretch, where);
}

void StrayProcessGuard::enter(const std::string& stretch)
{
    // In any other process the name inherited at the fork is kept.
    if (TestProcess::isCurrent())
        mStretch = stretch;
}

void StrayProcessGuard::nameElsewhere(const std::string& message)
{
    std::printf("\n[  STRAY   ] %s\n", message.c_str());
    // The flush puts the line out before any later output, or before the process ends.
    std::fflush(stdout);
    mAllOnTheirCases = false;
}

} // namespace corvane_test
