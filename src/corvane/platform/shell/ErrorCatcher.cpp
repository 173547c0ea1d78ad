/*
 * Defines the shared callback object and turns each reported render device error into one log
 * line.
 */
#include "corvane/platform/shell/ErrorCatcher.h"

#include "corvane/platform/core/Log.h"

namespace vesk {

ErrorCatcher sErrorCallback;

void ErrorCatcher::catchError(const cpr::Error& error)
{
    Log::error("CPR ERROR: %s (%s, line %i)", error.message, error.function, error.line);
}

} // namespace vesk
