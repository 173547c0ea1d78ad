/*
 * Replaces the process's address-space check with a test one: the constructor installs mSpace as
 * the instance, and the destructor removes it. The static helpers write a statm file and keep one
 * process-wide record of freed chunks, which freedHeap hands out.
 */
#include "support/InstalledAddressSpace.h"

#include <unistd.h>

#include <fstream>

namespace corvane_test {

namespace {

struct Freed
{
    std::vector<cpr::FreedHeap::Chunks> chunks;
    uint64_t top = 0;
};

Freed& held()
{
    // Allocated once and never deleted, so it outlives static destruction.
    static Freed* sHeld = new Freed();
    return *sHeld;
}

} // namespace

InstalledAddressSpace::InstalledAddressSpace(const char* statm, cpr::AddressSpace::FreedReading freed)
    : mSpace(statm, freed)
{
    cpr::AddressSpace::setInstance(&mSpace);
}

InstalledAddressSpace::~InstalledAddressSpace()
{
    cpr::AddressSpace::setInstance(nullptr);
}

void InstalledAddressSpace::leaveRoom(const std::string& statm, uint64_t limit, int64_t room)
{
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    // The int64_t path lets a negative room reach into the reserve: if limit - reserve is 8192 and
    // room is -1, this gives 8193 bytes, which rounds up to three 4096-byte pages.
    const uint64_t mapped = uint64_t(int64_t(limit - cpr::AddressSpace::sDriverReserve) - room);
    // Whole pages, rounded up: a room short by a byte is short.
    std::ofstream(statm, std::ios::trunc) << (mapped + page - 1) / page << " 120 80 10 0 300 0\n";
}

void InstalledAddressSpace::holdFreed(const std::vector<cpr::FreedHeap::Chunks>& chunks, uint64_t top)
{
    held() = {chunks, top};
}

cpr::FreedHeap InstalledAddressSpace::freedHeap()
{
    return cpr::FreedHeap(held().chunks.data(), held().chunks.size(), held().top);
}

} // namespace corvane_test
