#pragma once

#include <string>

namespace vesk {

// How a helper program ended: exited with a status, ended by a signal, or
// killed by us at its time limit.
struct ChildProcessEnd
{
    enum Kind { END_NOT_STARTED, END_EXITED, END_SIGNALLED, END_TIMED_OUT };

    Kind kind = END_NOT_STARTED;
    // The exit status, or the number of the signal that ended it.
    int code = 0;

    bool exitedWith(int status) const { return kind == END_EXITED && code == status; }
    // The signal's name ("SIGABRT"), or "signal N" for one without a name.
    static std::string signalName(int signal);
    // For log lines after the program's name: "ended with status 3", "ended
    // by SIGSEGV", "was killed at its time limit", "did not start".
    std::string describe() const;
};

} // namespace vesk
