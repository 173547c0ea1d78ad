/*
 * Starts programs for tests and reads their output. The constructors spawn a child whose output
 * goes either to a pipe that readLine and readAll poll with a deadline, or to a log file. ended
 * and wait reap the child and keep its status, and ending and describeEnding put that status into
 * words. The destructor sends SIGTERM to a child still running, then SIGKILL after five seconds,
 * but only in the process that made the object. runUnderFileSizeLimit forks by hand so the child
 * can lower RLIMIT_FSIZE before exec.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace corvane_test {

namespace {

// How long the destructor waits after SIGTERM before it sends SIGKILL.
constexpr auto STOP_PATIENCE = std::chrono::seconds(5);

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    // With no arguments, or when the pipe cannot be made, nothing is spawned.
    if (arguments.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy dup2 makes in the child does not carry O_CLOEXEC, so it survives exec, while the
    // original pipe ends close. Standard error is discarded.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    spawn(arguments, actions, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so a read reports end of file once the child, and anything
    // it started that kept the pipe, has closed it.
    close(pipeEnds[1]);
    mOutput = pipeEnds[0];
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::string& logPath)
{
    if (arguments.empty())
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output is appended to logPath, which is created with mode 0644 if it is missing, and
    // standard error goes to the same file.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The pointers refer to the strings in environment, which stay alive during spawn.
    std::vector<char*> variables;
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    spawn(arguments, actions, variables.data());
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    // Only the process that created the object ends the child; a forked copy leaves it alone.
    if (mPid > 0 && mMaker.isCurrent()) {
        kill(mPid, SIGTERM);
        // A program may answer the request to end with a question nobody
        // sees; it is killed then.
        const auto deadline = std::chrono::steady_clock::now() + STOP_PATIENCE;
        // Polls every 5 ms until the child is reaped, and sends SIGKILL once the deadline passes.
        while (waitpid(mPid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(mPid, SIGKILL);
                waitpid(mPid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (mOutput >= 0)
        close(mOutput);
}

void ChildProcess::spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t& actions,
                         char** environment)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawnp searches PATH for argv[0]. A failure leaves mPid at -1, which ending reports as
    // "never started".
    if (posix_spawnp(&mPid, argv[0], &actions, nullptr, argv.data(), environment) != 0)
        mPid = -1;
}

std::string ChildProcess::readLine(std::chrono::milliseconds patience)
{
    if (mOutput < 0)
        return "";
    const auto deadline = std::chrono::steady_clock::now() + patience;
    size_t end;
    // Returns the first complete line without its newline. Bytes after it stay in mPending for the
    // next call.
    while ((end = mPending.find('\n')) == std::string::npos) {
        pollfd entry{mOutput, POLLIN, 0};
        // Polls in 20 ms slices. A poll error or the deadline returns "" and keeps any partial
        // line in mPending.
        if (std::chrono::steady_clock::now() >= deadline || poll(&entry, 1, 20) < 0)
            return "";
        char buffer[256];
        // Reading on POLLHUP as well drains what is left and then gets 0 at end of file.
        const ssize_t count = (entry.revents & (POLLIN | POLLHUP)) ? read(mOutput, buffer, sizeof(buffer)) : -1;
        // At end of file an incomplete last line stays in mPending and "" is returned, the same
        // result as an empty line.
        if (count == 0)
            return "";
        if (count > 0)
            mPending.append(buffer, static_cast<size_t>(count));
    }
    const std::string line = mPending.substr(0, end);
    mPending.erase(0, end + 1);
    return line;
}

std::vector<std::string> ChildProcess::readLines()
{
    std::vector<std::string> lines;
    // A final piece with no newline still becomes a line.
    std::istringstream all(readAll(sPatience));
    for (std::string line; std::getline(all, line);)
        lines.push_back(line);
    return lines;
}

std::string ChildProcess::readAll(std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Starts with whatever readLine left unread.
    std::string all = mPending;
    mPending.clear();
    // Stops at end of file, a read or poll error, or the deadline.
    while (mOutput >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{mOutput, POLLIN, 0};
        if (poll(&entry, 1, 20) < 0)
            break;
        if (!(entry.revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[4096];
        const ssize_t count = read(mOutput, buffer, sizeof(buffer));
        if (count <= 0)
            break;
        all.append(buffer, static_cast<size_t>(count));
    }
    return all;
}

int ChildProcess::wait(std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Returns -1 when the child is still running at the deadline, was ended by a signal, or never
    // started.
    return mReaped && WIFEXITED(mWaitStatus) ? WEXITSTATUS(mWaitStatus) : -1;
}

bool ChildProcess::ended()
{
    // A child is reaped only once. After that mPid is -1, so later calls return true without
    // waiting again.
    if (mPid > 0 && waitpid(mPid, &mWaitStatus, WNOHANG) == mPid) {
        mPid = -1;
        mReaped = true;
    }
    return mPid <= 0;
}

std::string ChildProcess::ending() const
{
    if (mPid > 0)
        return "is still running";
    return mReaped ? describeEnding(mWaitStatus) : "never started";
}

std::string ChildProcess::describeEnding(int waitStatus)
{
    if (WIFSIGNALED(waitStatus)) {
        const int signal = WTERMSIG(waitStatus);
        return "was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    // For example, a normal exit with code 3 gives "exited with status 3".
    return "exited with status " + std::to_string(WEXITSTATUS(waitStatus));
}

int ChildProcess::run(const std::vector<std::string>& arguments)
{
    // If the child outlives wait's patience, the temporary's destructor ends it and this returns
    // -1.
    return ChildProcess(arguments).wait();
}

int ChildProcess::runUnderFileSizeLimit(const std::vector<std::string>& arguments, rlim_t bytes, std::string& output)
{
    output.clear();
    int pipeEnds[2];
    if (arguments.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    rlimit limit;
    // Only the soft limit is lowered, and the value is prepared before fork so the child only
    // copies it.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    // Only what is safe between fork and exec runs in the child.
    const pid_t pid = fork();
    if (pid == 0) {
        // The child reads nothing from standard input; its standard output and standard error both
        // go to the pipe.
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        // Restores the default action for SIGXFSZ, so a child that passes the limit is ended by
        // that signal even if the parent ignored it.
        signal(SIGXFSZ, SIG_DFL);
        if (setrlimit(RLIMIT_FSIZE, &limit) == 0)
            execv(argv[0], argv.data());
        // 127 means setrlimit or execv failed. execv does not search PATH, so argv[0] must be a
        // path.
        _exit(127);
    }
    close(pipeEnds[1]);
    ChildProcess child(pid);
    child.mOutput = pipeEnds[0];
    // All output is read before wait, so a child that fills the pipe is not left blocked while
    // this waits.
    output = child.readAll(sPatience);
    return child.wait();
}

} // namespace corvane_test
