#pragma once

#include <gtest/gtest.h>

#include <string>

namespace corvane_test {

// Ends a process forked from the test process as soon as it reaches a
// boundary of the test framework's run: the start or end of a case, a
// suite, the environments' set-up or tear-down, the case list or the
// summary (TestProcess::endStray). Its report names the case it was forked
// in, which it knows from its copy of the guard. In the test process itself,
// the end of each case fails the case for every stray that came from it and
// reported since; a stray that reports during a later case (a child its
// case never waited for) is named at once on the case it came from, and
// fails the program, not the later case. Appended after the other
// listeners, it is the first at every end (the framework calls the
// listeners in reverse order there), so nothing else runs in a stray on its
// way out of a case.
class StrayProcessGuard : public testing::TestEventListener
{
public:
    void OnTestProgramStart(const testing::UnitTest&) override {}
    void OnTestIterationStart(const testing::UnitTest&, int) override { check("the start of the case list"); }
    void OnEnvironmentsSetUpStart(const testing::UnitTest&) override;
    void OnEnvironmentsSetUpEnd(const testing::UnitTest&) override { check("the end of the environments' set-up"); }
    void OnTestSuiteStart(const testing::TestSuite& suite) override;
    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestPartResult(const testing::TestPartResult&) override {}
    void OnTestEnd(const testing::TestInfo& test) override;
    void OnTestSuiteEnd(const testing::TestSuite& suite) override;
    void OnEnvironmentsTearDownStart(const testing::UnitTest&) override;
    void OnEnvironmentsTearDownEnd(const testing::UnitTest&) override
    {
        check("the end of the environments' tear-down");
    }
    void OnTestIterationEnd(const testing::UnitTest&, int) override { check("the end of the case list"); }
    void OnTestProgramEnd(const testing::UnitTest&) override { check("the summary"); }

    // Once the cases are done, waits for the processes forked from the test
    // process (TestProcess::awaitForkedProcesses) and names the strays that
    // reported since the last case's end; whether every stray of the run
    // failed the case it came from.
    bool reportTheRest();

private:
    // Ends the calling process there unless it is the test process.
    void check(const std::string& where) const;
    // What a child forked from now on was forked in (in the test process).
    void enter(const std::string& stretch);
    // Names the report on the case it came from, which has ended.
    void nameElsewhere(const std::string& message);

    std::string mStretch = "the start of the program";
    bool mAllOnTheirCases = true;
};

} // namespace corvane_test
