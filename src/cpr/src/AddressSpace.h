#pragma once

#include <cstdint>

#include "cpr/src/FreedHeap.h"
#include "cpr/src/ReserveHold.h"

namespace cpr {

// The room left under the process's address-space limit (ulimit -v), by
// one measure: what nothing maps under the limit, and what the C library's
// allocator holds freed in chunks that can serve the request asked about,
// less the driver's reserve. A GL driver that runs out of address space can
// fail inside a call (a signal, or an abort out of its compiler) instead of
// raising GL_OUT_OF_MEMORY, so every growth of the program's own (the
// device's buffers, meshes, undo states, copies of the scene) is held to
// what leaves the driver its reserve, and the device asks nothing of the
// driver without it (DriverGate).
//
// Freed memory counts as the room it is: a request is served from a freed
// chunk that holds it without mapping more, so after a large piece of work
// was refused and freed, what it took serves what comes after, though the
// allocator keeps it mapped. Freed chunks count only for the requests they
// can serve (FreedHeap): small ones left between live blocks serve no
// texture, nor the driver's records.
//
// What the process maps is read from a file in the form of
// /proc/self/statm, and read again only when the bytes handed out since
// could have used up part of the room that reading showed (see roomFor):
// a reading costs far more than making a small buffer. The freed heap costs
// far more again (FreedHeap::read): it is read only where what nothing maps
// does not settle a request, at most once a driver step (the editor draws a
// frame in one) and when refreshed; what was granted since, past the
// mapping's growth, counts as taken from it. The limit is read with what
// the process maps, and when told it changed. Used on the thread that owns
// the GL context.
class AddressSpace
{
public:
    // What the driver (Mesa's llvmpipe) maps for itself on top of what the
    // program has, to compile and link programs and to draw. Measured with
    // the render tool at 1280 x 800 as the growth of the address space
    // (VmPeak at the end less VmSize at the point): from the first program
    // built to the end of a one-triangle model's picture, 159 MiB with 2 and
    // with 6 rasteriser threads (LP_NUM_THREADS); from the start of the
    // picture of a model of 200,000 mesh objects, its programs built, to its
    // end, 88 MiB. The reserve covers the larger with room for the 64 MiB
    // steps in which the C library's allocator takes address space.
    static constexpr uint64_t sDriverReserve = uint64_t(256) << 20;
    // Of the reserve, what is not held as a mapping: room for the small
    // allocations of the program's own that no check asks for (a name, a
    // list of a few entries), which would otherwise fail at once and end it.
    static constexpr uint64_t sUncheckedRoom = uint64_t(32) << 20;
    // The part of the room over the reserve that buffers may take between
    // two readings is 1 / sShare. The rest covers what the process
    // allocates beside its buffers meanwhile (a mesh's own copy of what
    // it uploads, a reader's lists), which grows with them.
    static constexpr uint64_t sShare = 4;
    // What an object made in the driver's name (a buffer, a texture, a
    // render or frame buffer, a vertex layout) counts for beside its bytes:
    // its records in the driver and the program's records made with it.
    // Measured with llvmpipe (bench/DriverCostBench) as the growth of the
    // address space over 20,000 objects, the same with 1 to 8 rasteriser
    // threads: a buffer 1 KiB beside its bytes, a vertex layout 2.5 KiB, a
    // 16 x 16 texture 2 KiB beside its bytes, a frame buffer 1.5 KiB; a
    // one-triangle part of an imported model 5.6 KiB for its two buffers,
    // its vertex layout and its mesh object.
    static constexpr uint64_t sPerBuffer = uint64_t(4) << 10;
    // The smallest freed chunk that counts as room. Smaller ones are what a
    // program's churn of small temporaries leaves between live blocks:
    // importing 200,000 one-triangle parts under 1 GiB, 37 MiB of them
    // stayed freed from reading to reading while the mapping grew, the
    // driver's records made in none of them. A refused scene read leaves
    // its memory in chunks of megabytes (at 1 GiB: 218 of its 222 MB freed
    // in chunks of 1 MiB and more).
    static constexpr uint64_t sFreedChunk = uint64_t(64) << 10;
    // What a chunk holds beside the request it serves: its header, and the
    // alignment a driver asks of a texture's storage.
    static constexpr uint64_t sChunkSlack = uint64_t(4) << 10;
    static constexpr const char* sProcessMaps = "/proc/self/statm";

    // What the allocator holds freed, read at a reading of the room.
    using FreedReading = FreedHeap (*)();

    // Reads the allocator's freed heap, and holds the driver's reserve as a
    // mapping, only when what it reads is the process's own mapping (unless
    // told another reading of the freed heap): another file's figures count
    // neither.
    explicit constexpr AddressSpace(const char* mapsPath = sProcessMaps, FreedReading freed = nullptr)
        : mMapsPath(mapsPath), mFreed(freed ? freed : isProcessMaps(mapsPath) ? FreedHeap::read : nullptr),
          mHolds(isProcessMaps(mapsPath)), mReserve(*this)
    {
    }
    AddressSpace(const AddressSpace&) = delete;
    AddressSpace& operator=(const AddressSpace&) = delete;

    // True without a limit, and when a request of bytes has room (room
    // below): then the bytes count as handed out, with the overhead beside
    // them (sPerBuffer for an object made in the driver's name, none for
    // plain data). True as well, reported once, when what the process maps
    // cannot be read: the check then has nothing to go by.
    bool roomFor(uint64_t bytes, uint64_t overhead = sPerBuffer);
    // The room over the driver's reserve for a request of bytes, by the last
    // reading, less what was handed out since: what nothing maps under the
    // limit (the held reserve counted as free) and what the allocator holds
    // freed in chunks that serve such a request (of sFreedChunk at least).
    // Negative where the reserve itself is short; INT64_MAX without a limit
    // or a reading.
    int64_t room(uint64_t bytes);
    // Whether the driver's reserve is free, read afresh: the room for the
    // driver's own requests is not negative. Asked before a step that makes
    // the driver allocate for itself, building a program. True without a
    // limit, and when nothing can be read.
    bool driverRoom();
    // Reads what the process maps now, and the freed heap when next asked:
    // for those that look at the room once a frame or driver step.
    void refresh();
    // Whether the process runs under a limit.
    bool limited();
    // The driver's room with its reserve, read afresh: what nothing maps
    // under the limit, the held reserve counted as left, and what the
    // allocator holds freed in chunks that serve the driver's requests;
    // UINT64_MAX without a limit, and when nothing can be read.
    uint64_t left();
    // Whether the driver's room with its reserve (left) holds bytes, read
    // afresh; the freed heap is asked only where what nothing maps does
    // not hold them.
    bool leaves(uint64_t bytes);
    // What the reserve may be held in, read afresh: what nothing maps under
    // the limit; none for a check that reads another file's figures, or
    // without a limit.
    uint64_t holdable();

    ReserveHold& reserve() { return mReserve; }

    // Someone changed the limit (or may have): it is read again now.
    void limitChanged();
    // How often the limit changed, or another check was put in place: what
    // was read before tells nothing of the room since.
    static uint64_t changes() { return sChanges; }

    // How often what the process maps was read (or tried), and the limit.
    uint64_t getReadings() const { return mReadings; }
    uint64_t getLimitReadings() const { return mLimitReadings; }

    // The one the device's buffers ask: the process's own unless a test
    // installed another; null installs the process's own again.
    static AddressSpace& get();
    static void setInstance(AddressSpace* space);

private:
    static constexpr bool isProcessMaps(const char* path)
    {
        const char* own = sProcessMaps;
        while (*path && *path == *own) {
            ++path;
            ++own;
        }
        return *path == *own;
    }
    // The soft limit in force, read once and again where a change is seen;
    // RLIM_INFINITY for none.
    uint64_t limit();
    void readLimit();
    bool needsReading(uint64_t bytes);
    bool fits(uint64_t bytes);
    // What nothing maps under the limit, by the last reading.
    uint64_t unmapped() const;
    // The freed heap was read within this driver step, and not refreshed.
    bool freedCurrent() const;
    // The freed bytes that serve a request of bytes, less what was granted
    // since they were read beyond the mapping's growth.
    uint64_t freedServing(uint64_t bytes);
    // Reads what the process maps; the freed heap is kept within a driver
    // step.
    void read();

    static uint64_t sChanges;

    const char* mMapsPath;
    FreedReading mFreed;
    bool mHolds;
    uint64_t mCurrentLimit = 0;
    bool mLimitKnown = false;
    // The limit in force at the last good reading; 0 while there is none.
    uint64_t mLimit = 0;
    // What the program maps of its own (the held reserve not counted) at
    // the last reading, and what its allocator held freed when asked since.
    uint64_t mMapped = 0;
    FreedHeap mFreedHeap;
    bool mFreedRead = false;
    // The driver step and the mapping the freed heap was read at, and what
    // was granted since, up to the last reading of the mapping.
    uint64_t mFreedStep = 0;
    uint64_t mFreedMapped = 0;
    uint64_t mFreedSpent = 0;
    // Granted since the last reading, each grant with its overhead.
    uint64_t mHandedOut = 0;
    uint64_t mReadings = 0;
    uint64_t mLimitReadings = 0;
    bool mUnreadableReported = false;
    ReserveHold mReserve;
};

} // namespace cpr
