/*
 * Decides when a refused object is asked for again and records how each attempt ended. The room is
 * refreshed at most once a frame, and every waiter shares that one read through sReadFrame.
 */
#include "corvane/platform/resource/RoomWait.h"

#include "corvane/platform/core/AppClock.h"
#include "cpr/src/AddressSpace.h"

namespace vesk {

namespace {

// The frame whose room was read for all that wait.
uint64_t sReadFrame = UINT64_MAX;

} // namespace

bool RoomWait::due()
{
    if (mState != STATE_WAITING)
        return mState == STATE_FREE;
    if (cpr::AddressSpace::changes() != mChanges)
        return true;
    if (AppClock::Frame == mFrame)
        return false;
    mFrame = AppClock::Frame;
    // The first waiter to look in a new frame refreshes the room for all the others.
    if (sReadFrame != mFrame) {
        sReadFrame = mFrame;
        cpr::AddressSpace::get().refresh();
    }
    return cpr::DriverGate::hasRoomFor(mNeed);
}

void RoomWait::settle(bool made, uint64_t refusals)
{
    if (cpr::DriverGate::refusals() == refusals) {
        mState = made ? STATE_FREE : STATE_FAILED;
        return;
    }
    mState = STATE_WAITING;
    mNeed = cpr::DriverGate::lastNeed();
    mFrame = AppClock::Frame;
    mChanges = cpr::AddressSpace::changes();
}

} // namespace vesk
