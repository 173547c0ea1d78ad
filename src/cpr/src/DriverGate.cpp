#include "cpr/src/DriverGate.h"

#include <algorithm>
#include <iterator>

#include "cpr/src/AddressSpace.h"
#include "cpr/src/ConstInit.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/opengl/GLErrorFlags.h"

namespace cpr {

namespace {

struct GateState
{
    uint64_t refusals = 0;
    uint64_t runOuts = 0;
    bool driverOut = false;
    // What the last refusal needs, and what the driver needs to be asked
    // again after it ran out.
    DriverGate::Need need;
    DriverGate::Need outNeed;
    // The bytes of a creation let through and not yet made: what the
    // driver failed to make when it runs out meanwhile.
    uint64_t admitted = 0;
    // The driver step (ReserveHold's) in which the room was last read while
    // the driver is out: a frame's draws are refused on one reading.
    uint64_t checkedStep = 0;
    // The causes refused and logged since their last success, kept while
    // the limit and the check stay (AddressSpace::changes); more causes
    // than these are logged each time.
    const char* logged[8] = {};
    uint64_t loggedChanges = 0;
};

CPR_CONSTINIT GateState sGate;

bool roomShows(AddressSpace& space, const DriverGate::Need& need)
{
    return space.room(need.bytes) >= need.room;
}

// Whether the driver's room is back, read afresh, at most once in a driver
// step.
bool roomBack()
{
    AddressSpace& space = AddressSpace::get();
    const ReserveHold& reserve = space.reserve();
    if (reserve.isLent()) {
        if (reserve.getSteps() == sGate.checkedStep)
            return false;
        sGate.checkedStep = reserve.getSteps();
    }
    space.refresh();
    return roomShows(space, sGate.outNeed);
}

} // namespace

bool DriverGate::admit(const char* function, const char* what, uint64_t bytes)
{
    if (!mayWork(function))
        return false;
    if (AddressSpace::get().roomFor(bytes)) {
        sGate.admitted = bytes;
        return true;
    }
    refuse({bytes, int64_t(bytes)});
    if (firstRefusal(sNoRoom))
        CPR_REPORT_ARGS(function, sNoRoom, static_cast<unsigned long long>(bytes), what,
                        unsigned(AddressSpace::sDriverReserve >> 20));
    return false;
}

void DriverGate::made()
{
    sGate.admitted = 0;
    succeeded(sNoRoom);
}

bool DriverGate::mayWork(const char* function)
{
    // An out-of-memory raised by a call that checks nothing (a bind, a
    // draw) is read here, before this step's first call.
    GLErrorFlags::clear(function);
    return open(function);
}

bool DriverGate::mayBuild(const char* function)
{
    if (!mayWork(function))
        return false;
    if (AddressSpace::get().driverRoom())
        return true;
    refuse({});
    CPR_REPORT(function, sNoDriverRoom);
    return false;
}

bool DriverGate::mayDraw()
{
    return open("draw");
}

uint64_t DriverGate::runOuts(const char* function)
{
    GLErrorFlags::clear(function);
    return sGate.runOuts;
}

uint64_t DriverGate::refusals()
{
    return sGate.refusals;
}

DriverGate::Need DriverGate::lastNeed()
{
    return sGate.need;
}

void DriverGate::refusedAgain()
{
    ++sGate.refusals;
}

bool DriverGate::hasRoomFor(const Need& need)
{
    AddressSpace& space = AddressSpace::get();
    return roomShows(space, need) && (!sGate.driverOut || roomShows(space, sGate.outNeed));
}

void DriverGate::driverRanOut()
{
    ++sGate.runOuts;
    // The room the measure showed was not there for the driver: it is asked
    // again once more is free, by what it failed to make.
    AddressSpace& space = AddressSpace::get();
    space.refresh();
    const int64_t room = space.room(0);
    const int64_t shown = room == INT64_MAX ? 0 : std::max<int64_t>(room, 0);
    sGate.outNeed = {0, shown + int64_t(sGate.admitted + AddressSpace::sPerBuffer)};
    sGate.admitted = 0;
    sGate.driverOut = true;
    sGate.checkedStep = space.reserve().getSteps();
    refuse(sGate.outNeed);
}

bool DriverGate::isDriverOut()
{
    return sGate.driverOut;
}

bool DriverGate::open(const char* function)
{
    if (!sGate.driverOut)
        return true;
    if (roomBack()) {
        sGate.driverOut = false;
        succeeded(sDriverOut);
        return true;
    }
    refuse(sGate.outNeed);
    if (firstRefusal(sDriverOut))
        CPR_REPORT(function, sDriverOut);
    return false;
}

void DriverGate::refuse(const Need& need)
{
    ++sGate.refusals;
    sGate.need = need;
}

bool DriverGate::firstRefusal(const char* cause)
{
    if (sGate.loggedChanges != AddressSpace::changes()) {
        sGate.loggedChanges = AddressSpace::changes();
        std::fill(std::begin(sGate.logged), std::end(sGate.logged), nullptr);
    }
    const char** free = nullptr;
    for (const char*& logged : sGate.logged) {
        if (logged == cause)
            return false;
        if (!logged && !free)
            free = &logged;
    }
    if (free)
        *free = cause;
    return true;
}

void DriverGate::succeeded(const char* cause)
{
    for (const char*& logged : sGate.logged) {
        if (logged == cause)
            logged = nullptr;
    }
}

} // namespace cpr
