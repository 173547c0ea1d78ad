#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cpr/src/AddressSpace.h"

namespace corvane_test {

// Puts another address-space check in place of the process's own while it
// lives, reading what the process maps from a file in statm's form, and
// what the allocator holds freed from the given reading of it, if any.
class InstalledAddressSpace
{
public:
    explicit InstalledAddressSpace(const char* statm, cpr::AddressSpace::FreedReading freed = nullptr);
    ~InstalledAddressSpace();
    InstalledAddressSpace(const InstalledAddressSpace&) = delete;
    InstalledAddressSpace& operator=(const InstalledAddressSpace&) = delete;

    const cpr::AddressSpace& space() const { return mSpace; }

    // Writes a statm file that says the process maps so much that room
    // bytes are left over the driver's reserve under the limit (less than
    // none: part of the reserve itself is taken), in whole pages rounded
    // against the room.
    static void leaveRoom(const std::string& statm, uint64_t limit, int64_t room);

    // What the allocator holds freed for a check that reads freedHeap: the
    // size classes and the top of its heap as last told (none at first).
    static void holdFreed(const std::vector<cpr::FreedHeap::Chunks>& chunks, uint64_t top = 0);
    static cpr::FreedHeap freedHeap();

private:
    cpr::AddressSpace mSpace;
};

} // namespace corvane_test
