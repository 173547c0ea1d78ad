#pragma once

#include <gtest/gtest.h>

#include <string>

namespace corvane_test {

// Ends a process forked from the test process as soon as it reaches a
// boundary of the test framework's run: the start or end of a case, a
// suite, the environments' set-up or tear-down, the case list or the
// summary (TestProcess::endStray). In the test process itself, the end of
// each case fails the case for every stray that reported since: the stray
// was forked by it, or by a case before it that never waited for its child.
// Appended after the other listeners, it is the first at every end (the
// framework calls the listeners in reverse order there), so nothing else
// runs in a stray on its way out of a case.
class StrayProcessGuard : public testing::TestEventListener
{
public:
    void OnTestProgramStart(const testing::UnitTest&) override {}
    void OnTestIterationStart(const testing::UnitTest&, int) override { check("the start of the case list"); }
    void OnEnvironmentsSetUpStart(const testing::UnitTest&) override {}
    void OnEnvironmentsSetUpEnd(const testing::UnitTest&) override { check("the end of the environments' set-up"); }
    void OnTestSuiteStart(const testing::TestSuite& suite) override;
    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestPartResult(const testing::TestPartResult&) override {}
    void OnTestEnd(const testing::TestInfo& test) override;
    void OnTestSuiteEnd(const testing::TestSuite& suite) override;
    void OnEnvironmentsTearDownStart(const testing::UnitTest&) override
    {
        check("the start of the environments' tear-down");
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest&) override
    {
        check("the end of the environments' tear-down");
    }
    void OnTestIterationEnd(const testing::UnitTest&, int) override { check("the end of the case list"); }
    void OnTestProgramEnd(const testing::UnitTest&) override { check("the summary"); }

private:
    // Ends the calling process there unless it is the test process.
    static void check(const std::string& where);
};

} // namespace corvane_test
