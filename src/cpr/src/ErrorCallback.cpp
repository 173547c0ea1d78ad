/*
 * Keeps the installed error sink in a pointer that is never null, because it falls back to the
 * default sink. Every report is funnelled into one Error handed to that sink. The formatting
 * variants first expand their arguments into a stack buffer.
 */
#include "cpr/src/ErrorCallback.h"

#include <cstdio>

#include "cpr/src/ConstInit.h"
#include "cpr/src/DefaultErrorCallback.h"

namespace cpr {

CPR_CONSTINIT ErrorCallback* ErrorCallback::sInstance = &sDefaultErrorCallback;

ErrorCallback::~ErrorCallback()
{
    // Only the installed sink resets the pointer, so destroying any other sink leaves the current
    // one in place.
    if (sInstance == this)
        sInstance = &sDefaultErrorCallback;
}

void ErrorCallback::setInstance(ErrorCallback* sink)
{
    sInstance = sink ? sink : &sDefaultErrorCallback;
}

void ErrorCallback::report(const char* message, const char* file, const char* function, int line)
{
    const Error error = {message, file, function, line};
    sInstance->catchError(error);
}

void ErrorCallback::reportArgs(const char* format, const char* file, const char* function, int line, ...)
{
    va_list arguments;
    va_start(arguments, line);
    // Both variadic entry points pass their va_list here, so one formatter serves them.
    deliverArgs(format, file, function, line, arguments);
    va_end(arguments);
}

bool ErrorCallback::refuseArgs(bool report, const char* format, const char* file, const char* function, int line, ...)
{
    // The arguments are started only when reporting, so a silent check does no formatting.
    if (report) {
        va_list arguments;
        va_start(arguments, line);
        deliverArgs(format, file, function, line, arguments);
        va_end(arguments);
    }
    return false;
}

void ErrorCallback::deliverArgs(const char* format, const char* file, const char* function, int line,
                                va_list arguments)
{
    char message[sMessageCapacity];
    // vsnprintf stops at the buffer size and always terminates the string.
    vsnprintf(message, sizeof(message), format, arguments);
    report(message, file, function, line);
}

} // namespace cpr
