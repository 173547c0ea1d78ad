#include "cpr/src/AddressSpace.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include "cpr/src/ConstInit.h"
#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

CPR_CONSTINIT AddressSpace sProcessSpace;
CPR_CONSTINIT AddressSpace* sInstance = &sProcessSpace;

uint64_t pageSize()
{
    return uint64_t(sysconf(_SC_PAGESIZE));
}

// The bytes the process maps, from the first field of a statm file (read
// without allocating: memory may be nearly gone); 0 when unreadable.
uint64_t mappedBytes(const char* path)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[64] = {};
    const ssize_t read = ::read(file, text, sizeof(text) - 1);
    close(file);
    return read > 0 ? std::strtoull(text, nullptr, 10) * pageSize() : 0;
}

} // namespace

uint64_t AddressSpace::allocatorFree()
{
    return uint64_t(mallinfo2().fordblks);
}

AddressSpace::~AddressSpace()
{
    release();
}

AddressSpace& AddressSpace::get()
{
    return *sInstance;
}

void AddressSpace::setInstance(AddressSpace* space)
{
    sInstance = space ? space : &sProcessSpace;
}

bool AddressSpace::roomFor(uint64_t bytes, uint64_t overhead)
{
    if (limit() == RLIM_INFINITY)
        return true;
    if (needsReading(bytes + overhead)) {
        // A limit lowered from outside shows as room that is not there; it
        // is read with what the process maps, which is read far more
        // rarely than room is asked for.
        readLimit();
        read();
    }
    if (mLimit == 0)
        return true;
    if (bytes > mLimit || !fits(bytes))
        return false;
    mHandedOut += bytes + overhead;
    return true;
}

bool AddressSpace::fits(uint64_t bytes)
{
    const uint64_t needed = mMapped + mHandedOut + bytes + sDriverReserve;
    if (needed <= mLimit)
        return true;
    // Freed chunks serve only the requests that fit them. Importing a model
    // of 200,000 one-triangle parts under 1 GiB (and 1.5 GiB), the
    // allocator held 37 MiB (47 MiB) freed from the reading that first
    // counted them, the mapping at the reserve, to the last: counted as
    // room, they let the mapping grow the 31 MiB of the reserve left unheld
    // while the driver's records were made in none of them, until the
    // driver had nothing left. So they count only while the reserve is
    // unmapped.
    if (bytes > sHeapRequest || mMapped + sDriverReserve > mLimit)
        return false;
    return needed <= mLimit + freeHeap();
}

uint64_t AddressSpace::freeHeap()
{
    // Counting what the allocator holds freed walks its free lists: done
    // only when the mapping alone leaves too little room, once a reading.
    if (!mFreeRead) {
        mFreeRead = true;
        mFree = mFreeBytes ? mFreeBytes() : 0;
    }
    return mFree;
}

bool AddressSpace::driverRoom()
{
    return left() >= sDriverReserve;
}

bool AddressSpace::driverMayAllocate()
{
    if (mDriverOut && driverRoom())
        mDriverOut = false;
    return !mDriverOut;
}

bool AddressSpace::limited()
{
    return limit() != RLIM_INFINITY;
}

uint64_t AddressSpace::left()
{
    if (limit() == RLIM_INFINITY)
        return UINT64_MAX;
    read();
    if (mLimit == 0)
        return UINT64_MAX;
    return mMapped < mLimit ? mLimit - mMapped : 0;
}

void AddressSpace::lend()
{
    if (mLent++ == 0)
        release();
}

void AddressSpace::takeBack()
{
    if (mLent == 0 || --mLent != 0)
        return;
    if (mHolds && limit() != RLIM_INFINITY)
        hold();
}

bool AddressSpace::firstRefusal(const char* cause)
{
    const char** free = nullptr;
    for (const char*& refused : mRefused) {
        if (refused == cause)
            return false;
        if (!refused && !free)
            free = &refused;
    }
    if (free)
        *free = cause;
    return true;
}

void AddressSpace::succeeded(const char* cause)
{
    for (const char*& refused : mRefused) {
        if (refused == cause)
            refused = nullptr;
    }
}

void AddressSpace::limitChanged()
{
    for (const char*& refused : mRefused)
        refused = nullptr;
    readLimit();
    if (mCurrentLimit == RLIM_INFINITY)
        release();
}

uint64_t AddressSpace::limit()
{
    if (!mLimitKnown)
        readLimit();
    return mCurrentLimit;
}

void AddressSpace::readLimit()
{
    ++mLimitReadings;
    rlimit limit = {};
    mCurrentLimit = getrlimit(RLIMIT_AS, &limit) != 0 ? RLIM_INFINITY : uint64_t(limit.rlim_cur);
    mLimitKnown = true;
}

bool AddressSpace::needsReading(uint64_t bytes) const
{
    if (mCurrentLimit != mLimit)
        return true;
    // Requests the freed chunks do not serve map more in their stead: of
    // those chunks no more than the part of the reserve left unheld counts
    // toward the next reading, so growth between two readings takes a
    // quarter of that part at most.
    const uint64_t free = mFree < sUncheckedRoom ? mFree : sUncheckedRoom;
    const uint64_t room = mMapped + sDriverReserve < mLimit + free ? mLimit + free - mMapped - sDriverReserve : 0;
    return mHandedOut + bytes > room / sShare;
}

void AddressSpace::read()
{
    ++mReadings;
    mHandedOut = 0;
    const uint64_t mapped = mappedBytes(mMapsPath);
    mMapped = mapped > mHeldBytes ? mapped - mHeldBytes : 0;
    mFree = 0;
    mFreeRead = false;
    mLimit = mapped != 0 ? mCurrentLimit : 0;
    if (mLimit == 0 && !mUnreadableReported) {
        mUnreadableReported = true;
        CPR_REPORT_ARGS("roomFor", "%s cannot be read: buffers are not held to the address-space limit", mMapsPath);
    }
}

void AddressSpace::hold()
{
    if (mHeld)
        return;
    // What the driver left free of the reserve after its step, its own
    // growth counted from now on; the part for the program's unchecked
    // allocations stays free beside it.
    read();
    if (mLimit == 0)
        return;
    const uint64_t used = mMapped + sUncheckedRoom;
    const uint64_t free = used < mLimit ? mLimit - used : 0;
    const uint64_t wanted = free < sDriverReserve - sUncheckedRoom ? free : sDriverReserve - sUncheckedRoom;
    const uint64_t bytes = wanted / pageSize() * pageSize();
    if (bytes == 0)
        return;
    void* held = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (held == MAP_FAILED)
        return;
    mHeld = held;
    mHeldBytes = bytes;
}

void AddressSpace::release()
{
    if (!mHeld)
        return;
    munmap(mHeld, mHeldBytes);
    mHeld = nullptr;
    // What was read counted the held bytes apart; the next reading sees
    // them gone.
    mHeldBytes = 0;
}

} // namespace cpr
