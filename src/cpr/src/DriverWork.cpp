/*
 * Lends the reserve on construction and takes it back on destruction.
 */
#include "cpr/src/DriverWork.h"

namespace cpr {

DriverWork::DriverWork() : mSpace(AddressSpace::get())
{
    mSpace.reserve().lend();
}

DriverWork::~DriverWork()
{
    mSpace.reserve().takeBack();
}

} // namespace cpr
