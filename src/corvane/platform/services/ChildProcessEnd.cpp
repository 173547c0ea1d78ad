/*
 * Turns a child process's end into words for log lines. A signal number becomes its name when the
 * C library knows one, and each kind of end gets its own phrase.
 */
#include "corvane/platform/services/ChildProcessEnd.h"

#include <cstring>

namespace vesk {

std::string ChildProcessEnd::signalName(int signal)
{
    const char* abbreviation = sigabbrev_np(signal);
    // sigabbrev_np gives the name without "SIG", or null for a number it does not know, which then
    // reads "signal 99".
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

std::string ChildProcessEnd::describe() const
{
    switch (kind) {
    case END_EXITED:
        return "ended with status " + std::to_string(code);
    case END_SIGNALLED:
        return "ended by " + signalName(code);
    case END_TIMED_OUT:
        return "was killed at its time limit";
    case END_NOT_STARTED:
        break;
    }
    return "did not start";
}

} // namespace vesk
