#pragma once

#include <cstdint>

namespace cpr {

// The room left under the process's address-space limit (ulimit -v). A GL
// driver that runs out of address space can fail inside a call instead of
// raising GL_OUT_OF_MEMORY, so the device refuses a buffer, as out of
// memory, that would leave the driver less than sMargin.
class AddressSpace
{
public:
    // The step in which the C library's allocator takes address space for
    // a thread's heap.
    static constexpr uint64_t sMargin = uint64_t(64) << 20;

    // True without a limit, and when bytes more would leave at least the
    // margin under it; false when what the process maps cannot be read.
    static bool roomFor(uint64_t bytes);
};

} // namespace cpr
