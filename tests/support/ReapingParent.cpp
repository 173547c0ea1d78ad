#include "support/ReapingParent.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "support/ChildProcess.h"
#include "support/TestProcess.h"

namespace corvane_test {

namespace {

pid_t sTestProcess = 0;

// A request to end the program is the test process's to answer: a signal
// sent to the parent alone (a harness stopping the program it started)
// still ends the cases.
const int sPassedOn[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void passOn(int signal)
{
    kill(sTestProcess, signal);
}

// Ends the calling process by the signal that ended the test process, as a
// shell or ctest would see it had the test process been its child; no
// second core dump is written.
[[noreturn]] void endBy(int signal)
{
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    kill(getpid(), signal);
    _exit(128 + signal);
}

} // namespace

void ReapingParent::startTestProcess()
{
    // Set before the fork: an orphan may come here as soon as the test
    // process runs.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return;
    sTestProcess = fork();
    if (sTestProcess <= 0)
        return;
    struct sigaction passing = {};
    passing.sa_handler = passOn;
    passing.sa_flags = SA_RESTART;
    for (const int signal : sPassedOn)
        sigaction(signal, &passing, nullptr);

    int status = 0;
    while (waitpid(sTestProcess, &status, 0) < 0 && errno == EINTR) {
    }
    TestProcess::endDescendants();
    if (WIFSIGNALED(status)) {
        const std::string line = "\n[  ENDED   ] the test program " + ChildProcess::describeEnding(status) + "\n";
        std::fputs(line.c_str(), stderr);
        endBy(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

} // namespace corvane_test
