#pragma once

#include <cstdint>

namespace corvane_test {

// The growth of this process's peak resident size from the moment the probe
// is made: the peak is reset to the present size then (Linux's clear_refs),
// so what a call took at its height shows, however briefly it held it.
// Allocations that are never touched cost nothing here, as they cost the
// user nothing.
class PeakMemory
{
public:
    PeakMemory();

    // Whether the system let the peak be reset; the growth means nothing
    // otherwise.
    bool valid() const { return mValid; }
    // Bytes the peak rose above the size at the start.
    uint64_t growth() const;

private:
    bool mValid = false;
    uint64_t mStart = 0;
};

} // namespace corvane_test
