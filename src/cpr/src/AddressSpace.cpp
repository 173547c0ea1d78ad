#include "cpr/src/AddressSpace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include "cpr/src/ConstInit.h"
#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

CPR_CONSTINIT AddressSpace sProcessSpace;
CPR_CONSTINIT AddressSpace* sInstance = &sProcessSpace;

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
    return read > 0 ? std::strtoull(text, nullptr, 10) * uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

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
    const uint64_t limit = currentLimit();
    if (limit == RLIM_INFINITY)
        return true;
    if (needsReading(limit, bytes + overhead))
        read(limit);
    if (mLimit == 0)
        return true;
    if (bytes > mLimit || mMapped + mHandedOut + bytes + sDriverReserve > mLimit)
        return false;
    mHandedOut += bytes + overhead;
    return true;
}

bool AddressSpace::driverRoom()
{
    const uint64_t limit = currentLimit();
    if (limit == RLIM_INFINITY)
        return true;
    read(limit);
    return mLimit == 0 || mMapped + sDriverReserve <= mLimit;
}

uint64_t AddressSpace::currentLimit()
{
    rlimit limit = {};
    return getrlimit(RLIMIT_AS, &limit) != 0 ? RLIM_INFINITY : uint64_t(limit.rlim_cur);
}

bool AddressSpace::needsReading(uint64_t limit, uint64_t bytes) const
{
    if (limit != mLimit)
        return true;
    const uint64_t room = mMapped + sDriverReserve < mLimit ? mLimit - mMapped - sDriverReserve : 0;
    return mHandedOut + bytes > room / sShare;
}

void AddressSpace::read(uint64_t limit)
{
    ++mReadings;
    mHandedOut = 0;
    mMapped = mappedBytes(mMapsPath);
    mLimit = mMapped != 0 ? limit : 0;
    if (mLimit == 0 && !mUnreadableReported) {
        mUnreadableReported = true;
        CPR_REPORT_ARGS("roomFor", "%s cannot be read: buffers are not held to the address-space limit", mMapsPath);
    }
}

} // namespace cpr
