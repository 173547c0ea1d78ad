#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vesk {

// A helper program run with an argument vector, never through a shell, so no
// text we pass can change what runs. The program is looked up on PATH. Its
// standard streams are what the caller gives or /dev/null, and it inherits no
// other descriptor of ours.
class ChildProcess
{
public:
    using Idle = void (*)();

    ChildProcess() = default;
    // Reaps a child that was started and not waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] with the arguments; input is the descriptor the
    // child reads (-1: /dev/null), and its standard output is collected when
    // captureOutput is set. False, with a log line, when it cannot be started.
    bool start(const std::vector<std::string>& arguments, int input, bool captureOutput);

    // Waits until the child ends, calling idle (when given) between short
    // waits and collecting its output. The exit status; -1 when it did not
    // exit normally.
    int wait(Idle idle);

    const std::string& output() const { return mOutput; }

    // Starts a program in a session of its own that we do not wait for (the
    // system reaps it); true when it was started.
    static bool launchDetached(const std::vector<std::string>& arguments);

private:
    void readOutput(int timeoutMilliseconds);
    void closeOutput();

    static pid_t spawn(const std::vector<std::string>& arguments, int input, int output, bool detached);
    [[noreturn]] static void execChild(char* const* argv, int input, int output, int errorReport);
    // Writes errno to the pipe the parent reads after a fork.
    static void reportFailure(int errorReport);

    pid_t mPid = -1;
    int mOutputPipe = -1;
    std::string mOutput;
};

} // namespace vesk
