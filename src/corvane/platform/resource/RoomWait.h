#pragma once

#include <cstdint>

#include "cpr/src/DriverGate.h"

namespace vesk {

// The one rule for an object the device makes at its first need and keeps
// (a quad's buffer, a skin, the font sheet, an icon, a sky's textures, a
// swatch's target) when the device refuses it for memory, by its own check
// or by the driver (cpr::DriverGate): it is asked for again once there is
// room, and only then. An attempt during which the device refused anything
// for memory waits (a render it refused a draw of, too): it is due
// again at most once a frame (AppClock's), in a later frame than its
// refusal, and only when the room read in that frame (once for all that
// wait) holds what the refused request needed. So a refused object costs
// next to nothing a frame while memory stays short, and what it is made
// from (a file, a packed image) is read again only once there is room for
// it. A new limit or check (AddressSpace::changes) makes it due at once. An
// attempt that failed for another cause (a file that does not read) is not
// run again until reset.
class RoomWait
{
public:
    // Runs make (true when it made the object) when due, and keeps how it
    // ended; false when not run, or when it did not make the object. Not
    // run while it waits, it counts as refused again (DriverGate::
    // refusals), as the device's refusals count: what is drawn meanwhile,
    // a capture among it, lacks the object.
    template <typename Make>
    bool ask(Make&& make)
    {
        if (!due()) {
            if (waiting())
                cpr::DriverGate::refusedAgain();
            return false;
        }
        const uint64_t refusals = cpr::DriverGate::refusals();
        const bool made = make();
        settle(made, refusals);
        return made;
    }
    // Refused for memory at its last attempt.
    bool waiting() const { return mState == STATE_WAITING; }
    // Forgets how the last attempt ended: the next runs at once (the object
    // is wanted anew, at another size or from other images).
    void reset() { mState = STATE_FREE; }

private:
    enum State : uint8_t { STATE_FREE, STATE_WAITING, STATE_FAILED };

    bool due();
    void settle(bool made, uint64_t refusals);

    State mState = STATE_FREE;
    // What the refused request needed, the frame of the refusal (or of the
    // last look at the room since), and the check it was refused under.
    cpr::DriverGate::Need mNeed;
    uint64_t mFrame = 0;
    uint64_t mChanges = 0;
};

} // namespace vesk
