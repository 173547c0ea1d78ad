/*
 * Creates a statm-form file under a 1 GiB address-space limit for the address-space check, and
 * clears the held freed heap when the room starts and when it ends.
 */
#include "support/DeviceRoom.h"

namespace corvane_test {

DeviceRoom::DeviceRoom(int64_t room)
    : mStatm(mFolder.file("statm")), mLimit(uint64_t(1) << 30),
      mInstalled(mStatm.c_str(), InstalledAddressSpace::freedHeap)
{
    // Clears the freed heap before the room is first set.
    InstalledAddressSpace::holdFreed({});
    leave(room);
}

DeviceRoom::~DeviceRoom()
{
    InstalledAddressSpace::holdFreed({});
}

void DeviceRoom::leave(int64_t room)
{
    InstalledAddressSpace::leaveRoom(mStatm, mLimit.limit(), room);
}

} // namespace corvane_test
