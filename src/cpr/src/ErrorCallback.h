#pragma once

#include <cstdarg>
#include <cstddef>

#include "cpr/src/Error.h"

#define CPR_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))

namespace cpr {

// The single sink through which the library reports every failure. Until the
// application installs its own, reports go to a sink that ignores them.
class ErrorCallback
{
public:
    constexpr ErrorCallback() = default;
    // Destroying the installed sink installs the default one again.
    virtual ~ErrorCallback();
    ErrorCallback(const ErrorCallback&) = delete;
    ErrorCallback& operator=(const ErrorCallback&) = delete;

    virtual void catchError(const Error& error) = 0;

    // Null installs the default sink.
    static void setInstance(ErrorCallback* sink);
    static ErrorCallback* getInstance() { return sInstance; }

    // Delivers the message unchanged (it is not a format).
    static void report(const char* message, const char* file, const char* function, int line);
    // Formats printf-style; an expansion longer than sMessageCapacity - 1 characters is cut.
    static void reportArgs(const char* format, const char* file, const char* function, int line, ...)
        CPR_PRINTF_FORMAT(1, 5);

    // For validation: reports like reportArgs when report is on, and
    // returns false either way.
    static bool refuseArgs(bool report, const char* format, const char* file, const char* function, int line, ...)
        CPR_PRINTF_FORMAT(2, 6);

    static constexpr size_t sMessageCapacity = 4096;

    // The part of a source path from "cpr/" on, so reports name units the
    // same way wherever the tree was built.
    static constexpr const char* unitPath(const char* path)
    {
        const char* unit = path;
        for (const char* at = path; *at; ++at) {
            if (at[0] == 'c' && at[1] == 'p' && at[2] == 'r' && at[3] == '/')
                unit = at;
        }
        return unit;
    }

private:
    static void deliverArgs(const char* format, const char* file, const char* function, int line, va_list arguments)
        CPR_PRINTF_FORMAT(1, 0);

    static ErrorCallback* sInstance;
};

} // namespace cpr

// Reports from the calling unit and line, with the given function name.
#define CPR_REPORT(function, message) \
    ::cpr::ErrorCallback::report(message, ::cpr::ErrorCallback::unitPath(__FILE__), function, __LINE__)
#define CPR_REPORT_ARGS(function, format, ...)                                                                  \
    ::cpr::ErrorCallback::reportArgs(format, ::cpr::ErrorCallback::unitPath(__FILE__), function, __LINE__,       \
                                     ##__VA_ARGS__)
// In a description's valid(report): `return CPR_REFUSE(report, format, ...);`
// reports the problem (function "valid") when report is on and returns false.
#define CPR_REFUSE(report, format, ...)                                                                         \
    ::cpr::ErrorCallback::refuseArgs(report, format, ::cpr::ErrorCallback::unitPath(__FILE__), "valid", __LINE__, \
                                     ##__VA_ARGS__)
