#pragma once

#include <cstddef>
#include <cstdint>

namespace cpr {

// What the C library's allocator holds freed in its main heap (the one the
// program and the driver allocate from: the shell keeps one heap under a
// limit), by the requests it can serve: its free chunks, by size class as
// malloc_info lists them, and the top of the heap. A request is served from
// a freed chunk at least as large as it, without mapping more; chunks too
// small for a request are no room for it, however many lie freed. A
// reading is a value: taken at once, asked after.
class FreedHeap
{
public:
    // The chunks of one size class: their smallest and largest size, and
    // their bytes together.
    struct Chunks
    {
        uint64_t smallest;
        uint64_t largest;
        uint64_t total;
    };

    // As many size classes as the allocator keeps (its bins and fast bins),
    // with room to spare; more are not counted.
    static constexpr size_t sClasses = 160;

    // Holds nothing freed.
    FreedHeap() = default;
    // The size classes given and the top of the heap (test stand-ins).
    FreedHeap(const Chunks* chunks, size_t count, uint64_t top);

    // The main heap of this process, read now. Reading walks every free
    // chunk under the allocator's lock, then writes and parses its words:
    // milliseconds with a hundred thousand chunks freed (17 ms here; 60 ms
    // with 300,000), where a reading of what the process maps takes
    // microseconds. So it is read only where what nothing maps does not
    // settle a request, and once a frame or driver step at most
    // (AddressSpace). Words it cannot parse are reported once, and the top
    // of the heap alone counts (mallinfo2's keepcost); nothing when not
    // even that can be read.
    static FreedHeap read();
    // The main heap (the first) as malloc_info's words tell it; false, with
    // nothing, without the whole of it.
    static bool fromMallocInfo(const char* text, FreedHeap& freed);
    // How often the heap of this process was read.
    static uint64_t readings();

    // The freed bytes that can serve a request of chunk bytes (its header
    // and alignment counted): every chunk of a class whose smallest is that
    // large, the largest of a class that holds smaller ones too, and the top
    // when that large.
    uint64_t serving(uint64_t chunk) const;

private:
    void add(const Chunks& chunks);

    Chunks mChunks[sClasses] = {};
    size_t mCount = 0;
    uint64_t mTop = 0;
};

} // namespace cpr
