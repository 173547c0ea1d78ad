#pragma once

#include <cstdint>

namespace cpr {

// The room left under the process's address-space limit (ulimit -v). A GL
// driver that runs out of address space can fail inside a call instead of
// raising GL_OUT_OF_MEMORY, so the device refuses a buffer, as out of
// memory, that would leave the driver less than sMargin.
//
// What the process maps is read from a file in the form of
// /proc/self/statm, and read again only when the bytes handed out since
// could have used up part of the room that reading showed (see roomFor):
// a reading costs far more than making a small buffer. Used on the thread
// that owns the GL context.
class AddressSpace
{
public:
    // The step in which the C library's allocator takes address space for
    // a thread's heap.
    static constexpr uint64_t sMargin = uint64_t(64) << 20;
    // The part of the room over the margin that buffers may take between
    // two readings is 1 / sShare. The rest covers what the process
    // allocates beside its buffers meanwhile (a mesh's own copy of what
    // it uploads, a reader's lists), which grows with them.
    static constexpr uint64_t sShare = 4;
    // What a buffer counts for beside its bytes: the objects made with it
    // (a mesh object, a vertex array, the driver's own records) outweigh
    // a small buffer; a part of one triangle grows the process by about
    // 6 KiB for its two buffers.
    static constexpr uint64_t sPerBuffer = uint64_t(64) << 10;
    static constexpr const char* sProcessMaps = "/proc/self/statm";

    explicit constexpr AddressSpace(const char* mapsPath = sProcessMaps) : mMapsPath(mapsPath) {}
    AddressSpace(const AddressSpace&) = delete;
    AddressSpace& operator=(const AddressSpace&) = delete;

    // True without a limit, and when bytes more would leave at least the
    // margin under it; then the bytes count as handed out. True as well,
    // reported once, when what the process maps cannot be read: the check
    // then has nothing to go by.
    bool roomFor(uint64_t bytes);
    // How often what the process maps was read (or tried).
    uint64_t getReadings() const { return mReadings; }

    // The one the device's buffers ask: the process's own unless a test
    // installed another; null installs the process's own again.
    static AddressSpace& get();
    static void setInstance(AddressSpace* space);

private:
    bool needsReading(uint64_t limit, uint64_t bytes) const;
    void read(uint64_t limit);

    const char* mMapsPath;
    // The limit in force at the last good reading; 0 while there is none.
    uint64_t mLimit = 0;
    uint64_t mMapped = 0;
    // Granted since the last reading, each buffer with sPerBuffer.
    uint64_t mHandedOut = 0;
    uint64_t mReadings = 0;
    bool mUnreadableReported = false;
};

} // namespace cpr
