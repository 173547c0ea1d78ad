#pragma once

#include <cstdint>
#include <string>

#include "support/AddressSpaceLimit.h"
#include "support/InstalledAddressSpace.h"
#include "support/TempFolder.h"

namespace corvane_test {

// While it lives, the address-space check reads the room the test leaves
// over the driver's reserve (a file of statm's form under a limit that never
// bites), and the heap the allocator holds freed as the test tells it
// (InstalledAddressSpace::holdFreed; nothing at first).
class DeviceRoom
{
public:
    explicit DeviceRoom(int64_t room);
    ~DeviceRoom();
    DeviceRoom(const DeviceRoom&) = delete;
    DeviceRoom& operator=(const DeviceRoom&) = delete;

    // Less than none: part of the reserve itself is taken.
    void leave(int64_t room);

private:
    TempFolder mFolder;
    const std::string mStatm;
    AddressSpaceLimit mLimit;
    InstalledAddressSpace mInstalled;
};

} // namespace corvane_test
