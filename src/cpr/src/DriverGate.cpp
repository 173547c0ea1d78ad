#include "cpr/src/DriverGate.h"

#include "cpr/src/AddressSpace.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/opengl/GLErrorFlags.h"

namespace cpr {

uint64_t DriverGate::sRefusals = 0;

bool DriverGate::admit(const char* function, const char* what, uint64_t bytes)
{
    if (!mayWork(function))
        return false;
    AddressSpace& space = AddressSpace::get();
    if (space.roomFor(bytes))
        return true;
    ++sRefusals;
    if (space.firstRefusal(sNoRoom))
        CPR_REPORT_ARGS(function, sNoRoom, static_cast<unsigned long long>(bytes), what,
                        unsigned(AddressSpace::sDriverReserve >> 20));
    return false;
}

void DriverGate::made()
{
    AddressSpace::get().succeeded(sNoRoom);
}

bool DriverGate::mayWork(const char* function)
{
    // An out-of-memory raised by a call that checks nothing (a bind, a
    // draw) is read here, before this step's first call.
    GLErrorFlags::clear(function);
    return open(function);
}

uint64_t DriverGate::runOuts(const char* function)
{
    GLErrorFlags::clear(function);
    return AddressSpace::get().getDriverRunOuts();
}

bool DriverGate::mayDraw()
{
    return open("draw");
}

bool DriverGate::open(const char* function)
{
    AddressSpace& space = AddressSpace::get();
    if (!space.isDriverOut())
        return true;
    if (space.driverMayAllocate()) {
        space.succeeded(sDriverOut);
        return true;
    }
    ++sRefusals;
    if (space.firstRefusal(sDriverOut))
        CPR_REPORT(function, sDriverOut);
    return false;
}

} // namespace cpr
