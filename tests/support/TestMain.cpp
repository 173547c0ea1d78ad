// Test entry point: every test process runs as on a headless machine
// (cmake/CorvaneTestEnvironment.cmake says what that is), in the build
// folder, which holds "data" as the application's folder does: a program
// started by hand from any folder finds its shaders, skins and skies. Each
// test case starts as CaseStart says, with a fresh per-user folder of its
// own, and is watched (CaseWatch): a case that hangs is stopped, and one
// that ends the process is named. A process a case forks never runs the
// test framework on (StrayProcessGuard), and whatever a case leaves running
// ends with the test program (TestProcess), also when the test process
// ends by a signal or a sanitizer's report (ReapingParent).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <sstream>
#include <string>

#include "support/CaseStart.h"
#include "support/CaseWatch.h"
#include "support/ReapingParent.h"
#include "support/StrayProcessGuard.h"
#include "support/TempFolder.h"
#include "support/TestProcess.h"

namespace {

// Variables that the caller set stay as they are: a ctest entry may ask for
// a stricter driver on top.
void setHeadlessEnvironment()
{
    std::istringstream set(CORVANE_TEST_ENVIRONMENT);
    for (std::string item; set >> item;) {
        const size_t equals = item.find('=');
        setenv(item.substr(0, equals).c_str(), item.substr(equals + 1).c_str(), 0);
    }
    std::istringstream unset(CORVANE_TEST_UNSET_ENVIRONMENT);
    for (std::string name; unset >> name;)
        unsetenv(name.c_str());
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's record of the dynamic TLS blocks it sees handed out can
// hold an entry the GL driver's modules left stale, and LeakSanitizer's
// tracer then crashes on it, depending on the heap's layout. The blocks need
// no record to be scanned: glibc allocates them on the heap and reaches them
// from the thread's static TLS, which LeakSanitizer scans anyway.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv)
{
    corvane_test::ReapingParent::startTestProcess();
    corvane_test::TestProcess::mark();
    setHeadlessEnvironment();
    if (chdir(CORVANE_BINARY_DIR) != 0) {
        std::perror("cannot move to the build folder " CORVANE_BINARY_DIR);
        return 1;
    }
    corvane_test::TempFolder dataHome;
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);

    testing::InitGoogleTest(&argc, argv);
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new corvane_test::CaseStart());
    corvane_test::CaseWatch* watch = new corvane_test::CaseWatch();
    listeners.Append(watch);
    corvane_test::StrayProcessGuard* strays = new corvane_test::StrayProcessGuard();
    listeners.Append(strays);
    int status = RUN_ALL_TESTS();
    // A stray that reported outside the case it came from fails the program;
    // a forked process that never ends is stopped as a hung case is.
    watch->watchAfterTheCases("the end of the processes the cases forked");
    if (!strays->reportTheRest())
        status = 1;
    // Its thread stops before the leak check.
    delete listeners.Release(watch);
    // A process a case left running would hold the entry's output open
    // until ctest's limit.
    corvane_test::TestProcess::endDescendants();
#if defined(__SANITIZE_ADDRESS__)
    // Check for leaks now, while the driver's worker threads sit idle: at exit
    // they are being torn down as LeakSanitizer stops the world, which now and
    // then crashes its tracer.
    // A leak ends the process with LeakSanitizer's own failure status.
    __lsan_do_leak_check();
#endif
    return status;
}
