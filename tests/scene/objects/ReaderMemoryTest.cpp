#include <gtest/gtest.h>

#include "corvane/scene/objects/ReaderMemory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <new>

#include "corvane/scene/objects/ReaderReply.h"

namespace vesk {
namespace {

// The status a child ends with after asking the reader's new-handler for
// memory that could not be had, outside an import or inside one; -1 when it
// ended otherwise.
int statusAfterFailedAllocation(bool importing)
{
    const pid_t child = fork();
    if (child == 0) {
        // Only what the handler does, and system calls, between fork and exit.
        if (!importing)
            ReaderMemory::failedAllocation();
        const ReaderMemory::Import import;
        if (import.allocationFailed())
            _exit(2);
        try {
            ReaderMemory::failedAllocation();
        } catch (const std::bad_alloc&) {
            // The import remembers the failure, and the next one starts
            // without it.
            const bool remembered = import.allocationFailed();
            const ReaderMemory::Import next;
            _exit(remembered && !next.allocationFailed() ? 0 : 3);
        }
        _exit(1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// While the library reads, a failed allocation is its own to recover from:
// it is thrown, as without the handler, and the import remembers it, so that
// a file refused after it is told as memory. Outside an import the reader ends
// with its out-of-memory status, and after an import the handler is back to
// that.
TEST(ReaderMemory, LeavesTheLibraryItsOwnRecoveriesAndEndsTheReaderElsewhere)
{
    EXPECT_EQ(statusAfterFailedAllocation(true), 0) << "thrown to the library";
    EXPECT_EQ(statusAfterFailedAllocation(false), int(ReaderReply::EXIT_OUT_OF_MEMORY));
    {
        const ReaderMemory::Import import;
    }
    EXPECT_EQ(statusAfterFailedAllocation(false), int(ReaderReply::EXIT_OUT_OF_MEMORY));
}

} // namespace
} // namespace vesk
