#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/MakerProcess.h"

namespace corvane_test {

// A helper program started from an argument vector (never a shell string),
// its standard output read through a pipe and its errors discarded; or a
// program under test started with an environment of its own, its output and
// errors appended to a log file. A child still running when the object goes
// is stopped (killed when it does not end soon) and reaped, by the process
// that started it only: a process forked from that one leaves the child
// alone. Every wait is bounded.
class ChildProcess
{
public:
    static constexpr std::chrono::seconds sPatience{240};

    explicit ChildProcess(const std::vector<std::string>& arguments);
    // The environment is the whole of the child's ("NAME=value" items);
    // standard input reads nothing.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& logPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return mPid > 0; }
    pid_t pid() const { return mPid; }
    // One line of standard output without its line end; empty when none
    // came in time. The exit status once the child ends, -1 when it cannot
    // be had in time. Both are awaited, not timed: the default bound (240
    // seconds) only keeps a child that never answers from holding the test
    // past its ctest limit, however slow a busy machine runs the child.
    std::string readLine(std::chrono::milliseconds patience = sPatience);
    // Every line of standard output, without line ends, until the child
    // closes it.
    std::vector<std::string> readLines();
    int wait(std::chrono::milliseconds patience = sPatience);
    // Whether the child has ended, asked without waiting (true for a child
    // that never started); an ended child is reaped and its ending kept.
    bool ended();
    // How the child ended, for a message ("exited with status 3", "was
    // ended by signal 6 (Aborted)").
    std::string ending() const;
    // How a process with this wait status ended, in those words.
    static std::string describeEnding(int waitStatus);

    // Runs a program to its end; its exit status or -1.
    static int run(const std::vector<std::string>& arguments);
    // Runs a program to its end with no file growing past the given bytes
    // and the signal such a write raises at its default in the child, as a
    // shell's file-size limit sets it up (the test process may ignore the
    // signal, and a child would inherit that); its output and errors, read
    // through a pipe (which the limit does not bind), go to output. The
    // exit status, or -1 when a signal ended it.
    static int runUnderFileSizeLimit(const std::vector<std::string>& arguments, rlim_t bytes, std::string& output);

private:
    explicit ChildProcess(pid_t pid) : mPid(pid) {}
    // Standard output until the child closes it.
    std::string readAll(std::chrono::milliseconds patience);
    void spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t& actions, char** environment);

    const MakerProcess mMaker;
    pid_t mPid = -1;
    bool mReaped = false;
    int mWaitStatus = 0;
    int mOutput = -1;
    std::string mPending;
};

} // namespace corvane_test
