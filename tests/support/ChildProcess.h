#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace corvane_test {

// A helper program started from an argument vector (never a shell string),
// its standard output read through a pipe and its errors discarded. A child
// still running when the object goes is stopped and reaped. Every wait is
// bounded.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return mPid > 0; }
    // One line of standard output without its line end; empty when none
    // came in time.
    std::string readLine();
    // The exit status once the child ends, -1 when it cannot be had in time.
    int wait();

    // Runs a program to its end; its exit status or -1.
    static int run(const std::vector<std::string>& arguments);

private:
    pid_t mPid = -1;
    int mOutput = -1;
    std::string mPending;
};

} // namespace corvane_test
