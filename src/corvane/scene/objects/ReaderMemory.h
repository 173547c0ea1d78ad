#pragma once

namespace vesk {

// How the model reader answers memory that runs out. While it imports a file
// (an Import lives), a failed allocation throws std::bad_alloc as usual: the
// import library catches those of its own, drops the object it could not
// make and reads on, and FBXReader reports one that reaches it. The Import
// remembers that one failed, here or in the C allocator (noteFailure): the
// library also catches one it cannot recover from, or its C code reports
// one as a broken file, and then gives no scene, as for a file it cannot
// read; only this tells the two apart. Anywhere else the reader ends at once
// with its out-of-memory status (ReaderReply::EXIT_OUT_OF_MEMORY) and a line
// on standard error.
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
        }
        ~Import() { sImporting = false; }
        Import(const Import&) = delete;
        Import& operator=(const Import&) = delete;

        // Whether an allocation failed since the import began, whoever caught
        // it.
        bool allocationFailed() const { return sFailedInImport; }
    };

    // Makes failedAllocation the new-handler.
    static void install();
    // The new-handler.
    static void failedAllocation();
    // An allocation that failed, remembered while an Import lives; safe
    // inside the allocator, where nothing may be allocated.
    static void noteFailure()
    {
        if (sImporting)
            sFailedInImport = true;
    }
    // The line and the status; safe where only system calls are.
    [[noreturn]] static void ranOut();

private:
    static bool sImporting;
    static bool sFailedInImport;
};

} // namespace vesk
