#pragma once

#include "support/DeviceRoom.h"

namespace corvane_test {

// While it lives, the address-space check says the process maps into the
// driver's reserve: the device refuses every creation for memory, as it
// does for a process at its limit, whatever its size.
class NoDeviceRoom : public DeviceRoom
{
public:
    NoDeviceRoom() : DeviceRoom(-1) {}
};

} // namespace corvane_test
