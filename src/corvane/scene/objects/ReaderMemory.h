#pragma once

namespace vesk {

// How the model reader answers memory that runs out. While it imports a file
// (an Import lives), a failed allocation throws std::bad_alloc as usual: the
// import library catches those of its own, drops the object it could not
// make and reads on, and FBXReader reports one that reaches it. Anywhere
// else the reader ends at once with its out-of-memory status
// (ReaderReply::EXIT_OUT_OF_MEMORY) and a line on standard error.
class ReaderMemory
{
public:
    class Import
    {
    public:
        Import() { sImporting = true; }
        ~Import() { sImporting = false; }
        Import(const Import&) = delete;
        Import& operator=(const Import&) = delete;
    };

    // Makes failedAllocation the new-handler.
    static void install();
    // The new-handler.
    static void failedAllocation();
    // The line and the status; safe where only system calls are.
    [[noreturn]] static void ranOut();

private:
    static bool sImporting;
};

} // namespace vesk
