#include "corvane/platform/services/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "corvane/platform/core/Log.h"

namespace vesk {

namespace {

// How long one wait for output or exit lasts before idle runs again.
constexpr int WAIT_SLICE_MILLISECONDS = 10;

pid_t waitForPid(pid_t pid, int* status, int options)
{
    pid_t result;
    do
        result = waitpid(pid, status, options);
    while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

ChildProcess::~ChildProcess()
{
    closeOutput();
    if (mPid > 0)
        waitForPid(mPid, nullptr, 0);
}

bool ChildProcess::start(const std::vector<std::string>& arguments, int input, bool captureOutput)
{
    int pipeEnds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeEnds, O_CLOEXEC) != 0) {
        Log::error("could not start %s: %s", arguments.front().c_str(), std::strerror(errno));
        return false;
    }
    mPid = spawn(arguments, input, pipeEnds[1], false);
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    mOutputPipe = pipeEnds[0];
    if (mPid > 0)
        return true;
    closeOutput();
    return false;
}

int ChildProcess::wait(Idle idle)
{
    if (mPid <= 0)
        return -1;
    int status = 0;
    for (;;) {
        readOutput(WAIT_SLICE_MILLISECONDS);
        const pid_t ended = waitForPid(mPid, &status, WNOHANG);
        if (ended != 0) {
            // A grandchild may still hold the pipe open: take what is there now.
            readOutput(0);
            closeOutput();
            mPid = -1;
            return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (idle)
            idle();
    }
}

bool ChildProcess::launchDetached(const std::vector<std::string>& arguments)
{
    return spawn(arguments, -1, -1, true) > 0;
}

void ChildProcess::readOutput(int timeoutMilliseconds)
{
    if (mOutputPipe < 0) {
        poll(nullptr, 0, timeoutMilliseconds);
        return;
    }
    pollfd ready = {mOutputPipe, POLLIN, 0};
    while (mOutputPipe >= 0 && poll(&ready, 1, timeoutMilliseconds) > 0) {
        char chunk[4096];
        const ssize_t got = read(mOutputPipe, chunk, sizeof(chunk));
        if (got > 0)
            mOutput.append(chunk, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            closeOutput();
        timeoutMilliseconds = 0;
    }
}

void ChildProcess::closeOutput()
{
    if (mOutputPipe >= 0)
        close(mOutputPipe);
    mOutputPipe = -1;
}

pid_t ChildProcess::spawn(const std::vector<std::string>& arguments, int input, int output, bool detached)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec
    // closes it, so the parent reads nothing.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::error("could not start %s: %s", argv[0], std::strerror(errno));
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        if (!detached)
            execChild(argv.data(), input, output, report[1]);
        // Detached: a new session, and a grandchild that init adopts once we leave.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
            execChild(argv.data(), input, output, report[1]);
        if (grandchild < 0)
            reportFailure(report[1]);
        _exit(0);
    }
    close(report[1]);
    int childErrno = pid < 0 ? errno : 0;
    if (pid > 0) {
        ssize_t got;
        do
            got = read(report[0], &childErrno, sizeof(childErrno));
        while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sizeof(childErrno)))
            childErrno = 0;
        if (detached || childErrno != 0)
            waitForPid(pid, nullptr, 0);
    }
    close(report[0]);
    if (childErrno != 0) {
        Log::error("could not start %s: %s", argv[0], std::strerror(childErrno));
        return -1;
    }
    return pid;
}

void ChildProcess::execChild(char* const* argv, int input, int output, int errorReport)
{
    // Only async-signal-safe calls from here on: the parent may run threads.
    const int null = open("/dev/null", O_RDWR);
    dup2(input >= 0 ? input : null, STDIN_FILENO);
    dup2(output >= 0 ? output : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    dup2(errorReport, 3);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    closefrom(4);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(argv[0], argv);
    reportFailure(3);
    _exit(127);
}

void ChildProcess::reportFailure(int errorReport)
{
    const int failure = errno;
    ssize_t ignored = write(errorReport, &failure, sizeof(failure));
    (void)ignored;
}

} // namespace vesk
