#include "cpr/src/AddressSpace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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

uint64_t AddressSpace::sChanges = 0;

AddressSpace& AddressSpace::get()
{
    return *sInstance;
}

void AddressSpace::setInstance(AddressSpace* space)
{
    sInstance = space ? space : &sProcessSpace;
    ++sChanges;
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
    // What nothing maps serves any request; the freed heap is read only
    // where that is too little.
    return unmapped() >= mHandedOut + bytes + sDriverReserve || room(bytes) >= int64_t(bytes);
}

int64_t AddressSpace::room(uint64_t bytes)
{
    if (limit() == RLIM_INFINITY || mLimit == 0)
        return INT64_MAX;
    return int64_t(unmapped() + freedServing(bytes)) - int64_t(mHandedOut + sDriverReserve);
}

bool AddressSpace::freedCurrent() const
{
    return mFreedRead && mFreedStep == mReserve.getSteps();
}

uint64_t AddressSpace::unmapped() const
{
    return mMapped < mLimit ? mLimit - mMapped : 0;
}

uint64_t AddressSpace::freedServing(uint64_t bytes)
{
    // Counting what the allocator holds freed walks its free lists: done
    // only where what nothing maps leaves too little room, once a driver
    // step or refresh.
    if (!mFreed)
        return 0;
    if (!freedCurrent()) {
        mFreedRead = true;
        mFreedHeap = mFreed();
        mFreedStep = mReserve.getSteps();
        mFreedMapped = mMapped;
        mFreedSpent = 0;
    }
    // What was granted since and did not grow the mapping was served from
    // the freed chunks, as far as the readings tell.
    const uint64_t grown = mMapped > mFreedMapped ? mMapped - mFreedMapped : 0;
    const uint64_t taken = mFreedSpent > grown ? mFreedSpent - grown : 0;
    const uint64_t serving = mFreedHeap.serving(std::max(bytes + sChunkSlack, sFreedChunk));
    return serving > taken ? serving - taken : 0;
}

bool AddressSpace::driverRoom()
{
    if (limit() == RLIM_INFINITY)
        return true;
    read();
    return mLimit == 0 || unmapped() >= mHandedOut + sDriverReserve || room(0) >= 0;
}

void AddressSpace::refresh()
{
    if (limit() == RLIM_INFINITY)
        return;
    mFreedRead = false;
    read();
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
    return unmapped() + freedServing(0);
}

bool AddressSpace::leaves(uint64_t bytes)
{
    if (limit() == RLIM_INFINITY)
        return true;
    read();
    return mLimit == 0 || unmapped() >= bytes || unmapped() + freedServing(0) >= bytes;
}

uint64_t AddressSpace::holdable()
{
    if (!mHolds || limit() == RLIM_INFINITY)
        return 0;
    read();
    return unmapped();
}

void AddressSpace::limitChanged()
{
    ++sChanges;
    readLimit();
    if (mCurrentLimit == RLIM_INFINITY)
        mReserve.release();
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

bool AddressSpace::needsReading(uint64_t bytes)
{
    if (mCurrentLimit != mLimit)
        return true;
    // Requests that the room does not serve map more in their stead, and
    // the process allocates beside them: growth between two readings takes
    // a quarter of the room the last one showed at most (the freed heap
    // counted once read).
    const int64_t shown = int64_t(unmapped() + (freedCurrent() ? freedServing(0) : 0)) - int64_t(sDriverReserve);
    const uint64_t room = shown > 0 ? uint64_t(shown) : 0;
    return mHandedOut + bytes > room / sShare;
}

void AddressSpace::read()
{
    ++mReadings;
    mFreedSpent += mHandedOut;
    mHandedOut = 0;
    const uint64_t mapped = mappedBytes(mMapsPath);
    const uint64_t held = mReserve.getHeld();
    mMapped = mapped > held ? mapped - held : 0;
    mLimit = mapped != 0 ? mCurrentLimit : 0;
    if (mLimit == 0 && !mUnreadableReported) {
        mUnreadableReported = true;
        CPR_REPORT_ARGS("roomFor", "%s cannot be read: buffers are not held to the address-space limit", mMapsPath);
    }
}

} // namespace cpr
