#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

// How the model reader answers memory that runs out. While it imports a file
// (an Import lives), a failed allocation throws std::bad_alloc as usual: the
// import library catches those of its own, drops the object it could not
// make and reads on, and FBXReader reports one that reaches it. The Import
// remembers that one failed, here or in the C allocator (noteFailure): the
// library also catches one it cannot recover from, or its C code reports
// one as a broken file, and then gives no scene, as for a file it cannot
// read; only this tells the two apart. A request beyond reach (more than
// the machine's memory, which no address-space limit can make up for, or a
// count that overflows) is the file's fault, not memory's, and is not
// remembered: a user can act on memory that a limit or other programs
// took, not on a file that asks for more than there is. Anywhere else the reader ends at once with its out-of-memory
// status (ReaderReply::EXIT_OUT_OF_MEMORY) and a line on standard error.
class ReaderMemory
{
public:
    class Import
    {
    public:
        Import()
        {
            sImporting = true;
            sFailedInImport = false;
            sBeyondReachInImport = false;
        }
        ~Import() { sImporting = false; }
        Import(const Import&) = delete;
        Import& operator=(const Import&) = delete;

        // Whether an allocation failed since the import began, whoever caught
        // it.
        bool allocationFailed() const { return sFailedInImport; }
        // Whether a request beyond reach failed since the import began: a
        // file read after one was read in part, damaged where it asked.
        bool requestBeyondReach() const { return sBeyondReachInImport; }
    };

    // Makes failedAllocation the new-handler, and takes the reach from the
    // machine's memory.
    static void install();
    // The new-handler: the request is the last that failed in the C
    // allocator (the reader's own malloc notes it), or counts as within
    // reach where none was noted.
    static void failedAllocation();
    // A request of that many bytes that failed (SIZE_MAX for a count that
    // overflows), remembered while an Import lives as memory when it was
    // within reach, else as beyond it; safe inside the allocator, where
    // nothing may be allocated.
    static void noteFailure(size_t bytes)
    {
        sLastFailedRequest = bytes;
        if (sImporting)
            (bytes <= sReach ? sFailedInImport : sBeyondReachInImport) = true;
    }
    // The machine's memory in bytes, its RAM and swap; 0 where it is not
    // known.
    static uint64_t machineMemory();
    // The most a request may ask for and still be within reach: the
    // machine's memory (its RAM and swap), no more than the address space
    // itself, which is also the reach where the memory is not known (0).
    static uint64_t reach(uint64_t machineMemory);
    // The line and the status; safe where only system calls are.
    [[noreturn]] static void ranOut();

private:
    static bool sImporting;
    static bool sFailedInImport;
    static bool sBeyondReachInImport;
    static size_t sLastFailedRequest;
    static uint64_t sReach;
};

} // namespace vesk
