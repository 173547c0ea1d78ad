#include "corvane/platform/services/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "corvane/platform/core/Log.h"

extern char** environ;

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

bool isProgram(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program to run: the name as it stands when it holds a '/', else the
// first program of that name in a folder of PATH (the system's default
// folders when PATH is unset; an empty entry is the working folder). Empty
// when there is none.
std::string findProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    if (name.empty())
        return "";
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/bin:/usr/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end == start ? "." : folders.substr(start, end - start);
        const std::string candidate = folder + "/" + name;
        if (isProgram(candidate))
            return candidate;
        start = end + 1;
    }
    return "";
}

std::string nameOf(const std::string& variable)
{
    return variable.substr(0, variable.find('='));
}

// Ours, with the settings in place of the variables they name.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings)
{
    std::vector<std::string> names;
    for (const std::string& setting : settings)
        names.push_back(nameOf(setting));
    std::vector<std::string> list;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::find(names.begin(), names.end(), nameOf(*entry)) == names.end())
            list.push_back(*entry);
    list.insert(list.end(), settings.begin(), settings.end());
    return list;
}

std::vector<char*> pointersTo(const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Everything the child needs, made before it is started.
struct Launch
{
    std::string program;
    std::vector<char*> argv;
    std::vector<std::string> environment;
    std::vector<char*> environmentPointers;
    // Ours unless the caller set variables.
    char* const* envp = environ;
    bool limitAddressSpace = false;
    rlimit addressSpace = {};
    int input = -1;
    int output = -1;
    int error = -1;
    // Set for a child that must not outlive us: our process id, taken before
    // the start, which the child compares with its parent's.
    pid_t parent = 0;
    bool detached = false;
    // The errno of a start that failed, written by the start step.
    int failure = 0;
};

// The start step's stack: it calls only system calls, so a small one does
// (with room for the sanitizers' interceptors).
constexpr size_t START_STACK_BYTES = 256 * 1024;

// The start steps' stacks, mapped with the program and never at a start, so
// that the file panel and the message boxes still start with the address
// space full. A detached start's first step starts the second on the other
// stack; one start at a time uses them.
alignas(64) char sStartStacks[2][START_STACK_BYTES];
std::mutex sStartLock;

// The start steps run in our own memory, on a stack of their own, while the
// thread that starts them waits: the kernel holds it until the step executes
// the program or ends. So no copy of our address space is made, however
// large it is, and the steps write nothing of ours but the launch's failure.
// Between the start and exec only system calls are made: the other threads
// run on. The address sanitizer does not know the steps' stack and must not
// instrument them.
[[noreturn]] __attribute__((no_sanitize("address"))) void failStart(Launch& launch)
{
    launch.failure = errno;
    _exit(127);
}

__attribute__((no_sanitize("address"))) int execStep(void* argument)
{
    Launch& launch = *static_cast<Launch*>(argument);
    // The child dies with us, however we end; a parent already gone before
    // the death signal was set would never send it.
    if (launch.parent != 0 && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != launch.parent)) {
        errno = ESRCH;
        failStart(launch);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(launch.input >= 0 ? launch.input : null, STDIN_FILENO);
    dup2(launch.output >= 0 ? launch.output : null, STDOUT_FILENO);
    dup2(launch.error >= 0 ? launch.error : null, STDERR_FILENO);
    closefrom(3);
    if (launch.limitAddressSpace && setrlimit(RLIMIT_AS, &launch.addressSpace) != 0)
        failStart(launch);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(launch.program.c_str(), launch.argv.data(), launch.envp);
    failStart(launch);
}

// Starts the step on the given stack, sharing our memory; the child's id,
// or -1 with errno set.
pid_t startStep(int (*step)(void*), Launch& launch, char* stack)
{
    return clone(step, stack + START_STACK_BYTES, CLONE_VM | CLONE_VFORK | SIGCHLD, &launch);
}

// A detached start: a new session, and a grandchild that init adopts once
// this step has ended.
__attribute__((no_sanitize("address"))) int detachStep(void* argument)
{
    Launch& launch = *static_cast<Launch*>(argument);
    setsid();
    if (startStep(execStep, launch, sStartStacks[1]) < 0)
        launch.failure = errno;
    _exit(0);
}

// Every signal we catch goes back to its default in the child before it is
// unblocked: a handler of ours must never run in the start step, which
// shares our memory. Signals we ignore stay ignored, as across exec.
__attribute__((no_sanitize("address"))) void defaultCaughtSignals()
{
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action;
        if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN ||
            action.sa_handler == SIG_DFL)
            continue;
        action = {};
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, nullptr);
    }
}

__attribute__((no_sanitize("address"))) int startChild(void* argument)
{
    defaultCaughtSignals();
    return static_cast<Launch*>(argument)->detached ? detachStep(argument) : execStep(argument);
}

bool makePipe(int (&ends)[2], const std::string& program)
{
    if (pipe2(ends, O_CLOEXEC) == 0)
        return true;
    Log::error("could not start %s: %s", program.c_str(), std::strerror(errno));
    return false;
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

ChildProcess::~ChildProcess()
{
    closePipes();
    if (mPid > 0 && !mReaped) {
        ::kill(mPid, SIGKILL);
        waitForPid(mPid, nullptr, 0);
    }
    closeDescriptor(mEndDescriptor);
}

bool ChildProcess::start(const ChildProcessDesc& desc)
{
    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    const std::string& program = desc.arguments.empty() ? std::string() : desc.arguments.front();
    if ((desc.captureOutput && !makePipe(output, program)) || (desc.captureError && !makePipe(error, program))) {
        for (int fd : {output[0], output[1], error[0], error[1]})
            closeDescriptor(fd);
        return false;
    }
    mPid = spawn(desc, output[1], error[1], false);
    // Without it (a kernel before 5.3) a wait without pipes sleeps its slices.
    if (mPid > 0)
        mEndDescriptor = int(syscall(SYS_pidfd_open, mPid, 0));
    closeDescriptor(output[1]);
    closeDescriptor(error[1]);
    mOutputPipe = output[0];
    mErrorPipe = error[0];
    mHasDeadline = desc.timeLimitMilliseconds > 0;
    mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(desc.timeLimitMilliseconds);
    if (mPid > 0)
        return true;
    closePipes();
    return false;
}

int64_t ChildProcess::read(void* buffer, int64_t size, Idle idle)
{
    mStreaming = true;
    while (mOutputPipe >= 0 && size > 0) {
        int64_t got = 0;
        pollPipes(sliceMilliseconds(), static_cast<char*>(buffer), size, &got);
        if (got > 0)
            return got;
        checkTimeLimit();
        if (mOutputPipe >= 0 && idle)
            idle();
    }
    return 0;
}

ChildProcessEnd ChildProcess::wait(Idle idle)
{
    if (mPid <= 0)
        return ChildProcessEnd();
    for (;;) {
        pollPipes(sliceMilliseconds(), nullptr, 0, nullptr);
        if (reaped(WNOHANG)) {
            // A grandchild may still hold a pipe open: take what is there now.
            while (pollPipes(0, nullptr, 0, nullptr)) {
            }
            closePipes();
            mPid = -1;
            return mEnd;
        }
        checkTimeLimit();
        if (idle)
            idle();
    }
}

bool ChildProcess::running()
{
    return mPid > 0 && !reaped(WNOHANG);
}

void ChildProcess::kill()
{
    if (mPid > 0 && !mReaped)
        ::kill(mPid, SIGKILL);
}

bool ChildProcess::reaped(int options)
{
    if (mReaped)
        return true;
    int status = 0;
    const pid_t ended = waitForPid(mPid, &status, options);
    if (ended == 0)
        return false;
    mReaped = true;
    if (ended < 0)
        mEnd = ChildProcessEnd();
    else if (mTimedOut)
        mEnd = ChildProcessEnd{ChildProcessEnd::END_TIMED_OUT, SIGKILL};
    else
        mEnd = WIFEXITED(status) ? ChildProcessEnd{ChildProcessEnd::END_EXITED, WEXITSTATUS(status)}
                                 : ChildProcessEnd{ChildProcessEnd::END_SIGNALLED, WTERMSIG(status)};
    return true;
}

bool ChildProcess::launchDetached(const std::vector<std::string>& arguments)
{
    ChildProcessDesc desc;
    desc.arguments = arguments;
    return spawn(desc, -1, -1, true) > 0;
}

bool ChildProcess::pollPipes(int timeoutMilliseconds, char* buffer, int64_t size, int64_t* got)
{
    pollfd ready[2];
    nfds_t count = 0;
    for (int fd : {mOutputPipe, mErrorPipe})
        if (fd >= 0)
            ready[count++] = pollfd{fd, POLLIN, 0};
    // With the pipes closed, the wait ends when the child does, not at the
    // end of the slice: the child's end is what every caller waits for then.
    if (count == 0) {
        pollfd end{mEndDescriptor, POLLIN, 0};
        poll(&end, mEndDescriptor >= 0 ? 1 : 0, timeoutMilliseconds);
        return false;
    }
    if (poll(ready, count, timeoutMilliseconds) <= 0)
        return false;
    bool moved = false;
    for (nfds_t i = 0; i < count; ++i) {
        if (ready[i].revents == 0)
            continue;
        const bool isOutput = ready[i].fd == mOutputPipe;
        char chunk[4096];
        const bool intoBuffer = isOutput && buffer;
        const ssize_t read = ::read(ready[i].fd, intoBuffer ? buffer : chunk,
                                    intoBuffer ? size_t(size) : sizeof(chunk));
        if (read < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        moved = true;
        if (read <= 0)
            closeDescriptor(isOutput ? mOutputPipe : mErrorPipe);
        else if (intoBuffer)
            *got = read;
        else if (!isOutput)
            takeError(chunk, size_t(read));
        else if (!mStreaming)
            mOutput.append(chunk, size_t(read));
    }
    return moved;
}

void ChildProcess::takeError(const char* bytes, size_t size)
{
    // Older bytes make room a limit's worth at a time, so that each byte is
    // moved once at most however much the child writes.
    mErrorOutput.append(bytes, size);
    if (mErrorOutput.size() > 2 * sErrorOutputLimit) {
        mErrorOutput.erase(0, mErrorOutput.size() - sErrorOutputLimit);
        mErrorOutputCut = true;
    }
}

std::string ChildProcess::errorOutput() const
{
    const size_t size = mErrorOutput.size();
    return size > sErrorOutputLimit ? mErrorOutput.substr(size - sErrorOutputLimit) : mErrorOutput;
}

void ChildProcess::checkTimeLimit()
{
    if (!mHasDeadline || mTimedOut || mPid <= 0 || mReaped || std::chrono::steady_clock::now() < mDeadline)
        return;
    ::kill(mPid, SIGKILL);
    mTimedOut = true;
    // Whatever else still holds the pipes, nothing more is read from them.
    closePipes();
}

int ChildProcess::sliceMilliseconds() const
{
    if (!mHasDeadline)
        return WAIT_SLICE_MILLISECONDS;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(mDeadline - std::chrono::steady_clock::now());
    return int(std::clamp<int64_t>(left.count(), 0, WAIT_SLICE_MILLISECONDS));
}

void ChildProcess::closePipes()
{
    closeDescriptor(mOutputPipe);
    closeDescriptor(mErrorPipe);
}

pid_t ChildProcess::spawn(const ChildProcessDesc& desc, int output, int error, bool detached)
{
    const std::string name = desc.arguments.empty() ? std::string() : desc.arguments.front();
    Launch launch;
    launch.program = findProgram(name);
    if (launch.program.empty()) {
        Log::error("could not start %s: %s", name.c_str(), std::strerror(ENOENT));
        return -1;
    }
    launch.argv = pointersTo(desc.arguments);
    if (!desc.environment.empty()) {
        launch.environment = environmentWith(desc.environment);
        launch.environmentPointers = pointersTo(launch.environment);
        launch.envp = launch.environmentPointers.data();
    }
    launch.input = desc.input;
    launch.output = output;
    launch.error = error;
    if (desc.addressSpaceLimit != 0 && getrlimit(RLIMIT_AS, &launch.addressSpace) == 0) {
        launch.limitAddressSpace = true;
        launch.addressSpace.rlim_cur = std::min<rlim_t>(launch.addressSpace.rlim_cur, desc.addressSpaceLimit);
    }

    launch.detached = detached;
    if (!detached)
        launch.parent = getpid();
    // No signal may reach the start step before it has put our handlers aside.
    sigset_t all, ours;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &ours);
    pid_t pid = -1;
    {
        const std::lock_guard<std::mutex> oneStart(sStartLock);
        pid = startStep(startChild, launch, sStartStacks[0]);
    }
    const int childErrno = pid < 0 ? errno : launch.failure;
    pthread_sigmask(SIG_SETMASK, &ours, nullptr);
    // A detached start's first step has ended; so has a child that failed.
    if (pid > 0 && (detached || childErrno != 0))
        waitForPid(pid, nullptr, 0);
    if (childErrno != 0) {
        Log::error("could not start %s: %s", name.c_str(), std::strerror(childErrno));
        return -1;
    }
    return pid;
}

} // namespace vesk
