#pragma once

#include <sys/resource.h>

#include <cstdint>

namespace corvane_test {

// While it lives, the process's address-space limit (ulimit -v) stands the
// given bytes above what the process maps as it is made; the limit before
// comes back when it goes. The address-space check in place is told of
// both changes.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(uint64_t room);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    uint64_t limit() const { return mLimit; }

    // The bytes the process maps, as the kernel counts them against the
    // limit.
    static uint64_t mappedBytes();

private:
    rlimit mPrevious = {};
    uint64_t mLimit = 0;
};

} // namespace corvane_test
