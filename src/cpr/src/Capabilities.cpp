/*
 * Holds the one capability record, constant-initialised, and returns it by reference.
 */
#include "cpr/src/Capabilities.h"

#include "cpr/src/ConstInit.h"

namespace cpr {

namespace {

CPR_CONSTINIT Context sContext;

} // namespace

Context& Capabilities::get()
{
    return sContext;
}

} // namespace cpr
