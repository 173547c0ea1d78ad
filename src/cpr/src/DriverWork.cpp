#include "cpr/src/DriverWork.h"

namespace cpr {

DriverWork::DriverWork() : mSpace(AddressSpace::get())
{
    mSpace.lend();
}

DriverWork::~DriverWork()
{
    mSpace.takeBack();
}

} // namespace cpr
