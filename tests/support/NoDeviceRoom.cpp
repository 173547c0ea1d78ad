/*
 * Installs a 1 GiB limit and a statm file that maps one byte into the driver's reserve.
 */
#include "support/NoDeviceRoom.h"

namespace corvane_test {

NoDeviceRoom::NoDeviceRoom()
    : mStatm(mFolder.file("statm")), mLimit(uint64_t(1) << 30), mInstalled(mStatm.c_str())
{
    InstalledAddressSpace::leaveRoom(mStatm, mLimit.limit(), -1);
}

} // namespace corvane_test
