/*
 * Sets the process's soft address-space limit to the bytes it maps now plus the given room,
 * keeping the earlier limits so the destructor can restore them. cpr's AddressSpace is told after
 * each change.
 */
#include "support/AddressSpaceLimit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "cpr/src/AddressSpace.h"

namespace corvane_test {

AddressSpaceLimit::AddressSpaceLimit(uint64_t room)
{
    EXPECT_EQ(getrlimit(RLIMIT_AS, &mPrevious), 0);
    mLimit = mappedBytes() + room;
    rlimit limit = mPrevious;
    // Only the soft limit changes; the hard limit stays as it was.
    limit.rlim_cur = mLimit;
    EXPECT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    cpr::AddressSpace::get().limitChanged();
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    EXPECT_EQ(setrlimit(RLIMIT_AS, &mPrevious), 0);
    cpr::AddressSpace::get().limitChanged();
}

uint64_t AddressSpaceLimit::mappedBytes()
{
    // The first field of /proc/self/statm is the total program size in pages. If the file cannot
    // be opened, this returns 0.
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        EXPECT_EQ(std::fscanf(statm, "%llu", &pages), 1);
        std::fclose(statm);
    }
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

} // namespace corvane_test
