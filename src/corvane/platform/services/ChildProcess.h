#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "corvane/platform/services/ChildProcessDesc.h"
#include "corvane/platform/services/ChildProcessEnd.h"

namespace vesk {

// A helper program run with an argument vector, never through a shell, so no
// text we pass can change what runs. A bare program name is resolved on PATH
// and the child's environment is built before the start. The child is started
// without a copy of our address space (it shares our memory until it executes
// the program), so its start costs the same however much memory we hold, and
// it maps nothing: it starts even when our address space is full. Until exec
// it only makes system calls. Its standard streams are what the caller
// gives, pipes back to us or /dev/null, and it inherits no other descriptor
// of ours. It dies with us, however we end (the thread that
// started it must outlive it); a detached one does not.
class ChildProcess
{
public:
    using Idle = void (*)();

    // The most of the child's standard error that is kept: its last bytes,
    // which say why it stopped. The rest is read and dropped, so a chatty
    // child neither blocks nor fills our memory.
    static constexpr size_t sErrorOutputLimit = 64 * 1024;

    ChildProcess() = default;
    // A child still running is killed, then reaped: this never waits on a
    // child that does not end by itself.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False, with a log line, when the program cannot be found or started.
    bool start(const ChildProcessDesc& desc);

    // Reads the child's standard output as it comes: waits, calling idle
    // (when given) between short waits, until bytes arrive, the output ends
    // or the time limit kills the child. The bytes read (at most size), 0 at
    // the end. Output the caller has not read by the time it waits is then
    // dropped, not collected.
    int64_t read(void* buffer, int64_t size, Idle idle);

    // Waits until the child ends, calling idle (when given) between short
    // waits, collecting its output and error output, and killing it at its
    // time limit.
    ChildProcessEnd wait(Idle idle);

    // Whether the child has not ended yet (one that has is reaped, and wait
    // reports how it ended).
    bool running();
    // Kills a child still running; wait then reports the signal.
    void kill();

    // Standard output not read with read; the last of standard error, up to
    // its limit, and whether that is not all of it (its first line may then
    // be the end of a longer one).
    const std::string& output() const { return mOutput; }
    std::string errorOutput() const;
    bool errorOutputCut() const { return mErrorOutputCut || mErrorOutput.size() > sErrorOutputLimit; }

    // Starts a program in a session of its own that we do not wait for (the
    // system reaps it); true when it was started.
    static bool launchDetached(const std::vector<std::string>& arguments);

private:
    // One wait of at most timeout for either pipe: standard error is kept,
    // standard output goes to buffer when one is given (got: the bytes),
    // else to the output. True when a pipe gave bytes or ended. With both
    // pipes closed, a wait for the child's end.
    bool pollPipes(int timeoutMilliseconds, char* buffer, int64_t size, int64_t* got);
    void takeError(const char* bytes, size_t size);
    // Kills the child once its time limit has passed.
    void checkTimeLimit();
    // How long the next wait may last: a slice, less when the limit is nearer.
    int sliceMilliseconds() const;
    void closePipes();
    // Whether the child has ended (reaped now or before, its end kept).
    bool reaped(int options);

    static pid_t spawn(const ChildProcessDesc& desc, int output, int error, bool detached);
    pid_t mPid = -1;
    // Readable once the child has ended (a pidfd), -1 where the system has none.
    int mEndDescriptor = -1;
    int mOutputPipe = -1;
    int mErrorPipe = -1;
    bool mStreaming = false;
    bool mTimedOut = false;
    bool mReaped = false;
    ChildProcessEnd mEnd;
    bool mHasDeadline = false;
    std::chrono::steady_clock::time_point mDeadline;
    std::string mOutput;
    std::string mErrorOutput;
    bool mErrorOutputCut = false;
};

} // namespace vesk
