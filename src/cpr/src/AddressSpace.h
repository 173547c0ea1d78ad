#pragma once

#include <cstdint>

namespace cpr {

// The room left under the process's address-space limit (ulimit -v). A GL
// driver that runs out of address space can fail inside a call (a signal,
// or an abort out of its compiler) instead of raising GL_OUT_OF_MEMORY, so
// every growth of the program's own (the device's buffers, meshes, undo
// states, copies of the scene) is held to what leaves the driver its
// reserve, and the device builds no program without that reserve free.
//
// The reserve is real: between the driver's steps most of it is held as a
// mapping of our own that nothing can be placed in, and it is lent back to
// the driver for each step (DriverWork), so growth that no check sees fails
// in the program instead of taking the driver's room.
//
// What the process maps is read from a file in the form of
// /proc/self/statm, and read again only when the bytes handed out since
// could have used up part of the room that reading showed (see roomFor):
// a reading costs far more than making a small buffer. The limit is read
// with it, and when told it changed. Used on the thread that owns the GL
// context.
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
    // The largest request the C library's allocator serves from the chunks
    // it holds freed (its threshold for mapping a block on its own, at
    // start): a larger one takes address space of its own, however much
    // lies freed in scattered chunks.
    static constexpr uint64_t sHeapRequest = uint64_t(128) << 10;
    static constexpr const char* sProcessMaps = "/proc/self/statm";

    // The bytes the C library's allocator holds freed, ready for reuse
    // without mapping more.
    using FreeBytes = uint64_t (*)();
    static uint64_t allocatorFree();

    // Holds the driver's reserve as a mapping, and counts what the
    // allocator holds freed unless told another count, only when what it
    // reads is the process's own mapping: another file's figures count
    // neither.
    explicit constexpr AddressSpace(const char* mapsPath = sProcessMaps, FreeBytes freeBytes = nullptr)
        : mMapsPath(mapsPath), mFreeBytes(freeBytes ? freeBytes : isProcessMaps(mapsPath) ? allocatorFree : nullptr),
          mHolds(isProcessMaps(mapsPath))
    {
    }
    ~AddressSpace();
    AddressSpace(const AddressSpace&) = delete;
    AddressSpace& operator=(const AddressSpace&) = delete;

    // True without a limit, and when a request of bytes has room: the
    // address space it can really get, the driver's reserve kept aside.
    // That is what nothing maps under the limit, and for a request of at
    // most sHeapRequest, what the allocator holds freed as well, but only
    // beside the reserve, never in its place (see fits); then the bytes
    // count as handed out, with the overhead beside them (sPerBuffer for
    // an object made in the driver's name, none for plain data). True as
    // well, reported once, when what the process maps cannot be read: the
    // check then has nothing to go by.
    bool roomFor(uint64_t bytes, uint64_t overhead = sPerBuffer);
    // Whether the driver's reserve is free now, read afresh: asked before
    // a step that makes the driver allocate for itself, building a
    // program. True without a limit, and when nothing can be read.
    bool driverRoom();
    // Whether the process runs under a limit.
    bool limited();
    // The address space under the limit that nothing maps, read afresh,
    // the held reserve counted as left; UINT64_MAX without a limit, and
    // when nothing can be read.
    uint64_t left();
    // The report of a step refused for it.
    static constexpr const char* sNoDriverRoom = "out of memory, the address space left is the driver's reserve";

    // The driver said it ran out of memory (GL_OUT_OF_MEMORY, from whatever
    // call raised it). A driver that ran out may have kept an allocation
    // that failed, and its next call can dereference it and end the
    // process: nothing that allocates in the driver is asked of it again
    // until its room is back.
    void driverRanOut()
    {
        mDriverOut = true;
        ++mDriverRunOuts;
    }
    bool isDriverOut() const { return mDriverOut; }
    // How often the driver said so, its room back or not.
    uint64_t getDriverRunOuts() const { return mDriverRunOuts; }
    // True unless the driver ran out and a reading afresh still does not
    // show its reserve free (driverRoom); once it does, the driver is asked
    // again.
    bool driverMayAllocate();

    // The held reserve is given to the driver for a step of its own and
    // taken again after it (as much of it as the driver left free); steps
    // nest, and only the outermost lends and takes.
    void lend();
    void takeBack();
    uint64_t getHeld() const { return mHeldBytes; }

    // A refusal is logged once for each cause until a step of that cause
    // succeeds (or the limit changes): a refused step is often asked for
    // again every frame. The cause is the refusal's message text, compared
    // by address; true when this refusal is the one to log.
    bool firstRefusal(const char* cause);
    void succeeded(const char* cause);

    // Someone changed the limit (or may have): it is read again now.
    void limitChanged();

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
    bool needsReading(uint64_t bytes) const;
    bool fits(uint64_t bytes);
    uint64_t freeHeap();
    void read();
    void hold();
    void release();

    const char* mMapsPath;
    FreeBytes mFreeBytes;
    bool mHolds;
    uint64_t mCurrentLimit = 0;
    bool mLimitKnown = false;
    // The limit in force at the last good reading; 0 while there is none.
    uint64_t mLimit = 0;
    // What the program maps of its own (the held reserve not counted) at
    // the last reading, and what its allocator held freed when asked since.
    uint64_t mMapped = 0;
    uint64_t mFree = 0;
    bool mFreeRead = false;
    // Granted since the last reading, each grant with its overhead.
    uint64_t mHandedOut = 0;
    uint64_t mReadings = 0;
    uint64_t mLimitReadings = 0;
    void* mHeld = nullptr;
    uint64_t mHeldBytes = 0;
    unsigned mLent = 0;
    // The causes refused and logged since their last success; more causes
    // than this are logged each time.
    static constexpr unsigned sCauses = 8;
    const char* mRefused[sCauses] = {};
    bool mUnreadableReported = false;
    bool mDriverOut = false;
    uint64_t mDriverRunOuts = 0;
};

} // namespace cpr
