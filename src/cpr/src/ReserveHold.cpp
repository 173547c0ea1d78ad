#include "cpr/src/ReserveHold.h"

#include <sys/mman.h>
#include <unistd.h>

#include "cpr/src/AddressSpace.h"

namespace cpr {

ReserveHold::~ReserveHold()
{
    release();
}

void ReserveHold::lend()
{
    if (mLent++ != 0)
        return;
    ++mSteps;
    release();
}

void ReserveHold::takeBack()
{
    if (mLent != 0 && --mLent == 0)
        hold(mSpace.holdable());
}

void ReserveHold::hold(uint64_t freeBytes)
{
    if (mHeld)
        return;
    // What the driver left free of the reserve after its step, its own
    // growth counted from now on; the part for the program's unchecked
    // allocations stays free beside it.
    constexpr uint64_t held = AddressSpace::sDriverReserve - AddressSpace::sUncheckedRoom;
    const uint64_t free = freeBytes > AddressSpace::sUncheckedRoom ? freeBytes - AddressSpace::sUncheckedRoom : 0;
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    const uint64_t bytes = (free < held ? free : held) / page * page;
    if (bytes == 0)
        return;
    void* mapping = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    mHeld = mapping;
    mHeldBytes = bytes;
}

void ReserveHold::release()
{
    if (!mHeld)
        return;
    munmap(mHeld, mHeldBytes);
    mHeld = nullptr;
    mHeldBytes = 0;
}

} // namespace cpr
