#pragma once

#include <string>

#include "support/AddressSpaceLimit.h"
#include "support/InstalledAddressSpace.h"
#include "support/TempFolder.h"

namespace corvane_test {

// While it lives, the address-space check says the process maps into the
// driver's reserve: the device refuses every creation for memory, as it
// does for a process at its limit, whatever its size.
class NoDeviceRoom
{
public:
    NoDeviceRoom();
    NoDeviceRoom(const NoDeviceRoom&) = delete;
    NoDeviceRoom& operator=(const NoDeviceRoom&) = delete;

private:
    TempFolder mFolder;
    const std::string mStatm;
    AddressSpaceLimit mLimit;
    InstalledAddressSpace mInstalled;
};

} // namespace corvane_test
