#include "support/StrayProcessGuard.h"

#include "support/CaseWatch.h"
#include "support/TestProcess.h"

namespace corvane_test {

void StrayProcessGuard::OnTestSuiteStart(const testing::TestSuite& suite)
{
    check("the start of the suite " + std::string(suite.name()));
}

void StrayProcessGuard::OnTestStart(const testing::TestInfo& test)
{
    check("the start of " + CaseWatch::fullName(test));
}

void StrayProcessGuard::OnTestEnd(const testing::TestInfo& test)
{
    check("the end of " + CaseWatch::fullName(test));
    for (const std::string& report : TestProcess::takeStrayReports())
        ADD_FAILURE() << report;
}

void StrayProcessGuard::OnTestSuiteEnd(const testing::TestSuite& suite)
{
    check("the end of the suite " + std::string(suite.name()));
}

void StrayProcessGuard::check(const std::string& where)
{
    if (!TestProcess::isCurrent())
        TestProcess::endStray(where);
}

} // namespace corvane_test
