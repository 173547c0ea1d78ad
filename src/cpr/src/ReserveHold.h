#pragma once

#include <cstdint>

namespace cpr {

class AddressSpace;

// The driver's reserve of address space (AddressSpace::sDriverReserve) held
// between the driver's steps as a mapping of our own that nothing can be
// placed in, and lent back to the driver for each step (DriverWork), so
// that growth no check sees fails in the program instead of taking the
// driver's room. Steps nest; the outermost lends and takes back.
class ReserveHold
{
public:
    // Holds in what the space shows free.
    explicit constexpr ReserveHold(AddressSpace& space) : mSpace(space) {}
    ~ReserveHold();
    ReserveHold(const ReserveHold&) = delete;
    ReserveHold& operator=(const ReserveHold&) = delete;

    // A step begins: the held mapping is given up.
    void lend();
    // A step ended: after the outermost, the reserve is held again, as much
    // of it as the driver left free (AddressSpace::holdable), less the room
    // kept for the program's small allocations that no check asks for.
    void takeBack();
    // Gives the mapping up (no limit any more).
    void release();

    uint64_t getHeld() const { return mHeldBytes; }
    // Within a step, and how many outermost steps began.
    bool isLent() const { return mLent != 0; }
    uint64_t getSteps() const { return mSteps; }

private:
    void hold(uint64_t freeBytes);

    AddressSpace& mSpace;
    void* mHeld = nullptr;
    uint64_t mHeldBytes = 0;
    unsigned mLent = 0;
    uint64_t mSteps = 0;
};

} // namespace cpr
