/*
 * Defines the constant-initialised, do-nothing sink that reports reach by default.
 */
#include "cpr/src/DefaultErrorCallback.h"

#include "cpr/src/ConstInit.h"

namespace cpr {

CPR_CONSTINIT DefaultErrorCallback sDefaultErrorCallback;

void DefaultErrorCallback::catchError(const Error&) {}

} // namespace cpr
