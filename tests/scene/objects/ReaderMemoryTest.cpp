#include <gtest/gtest.h>

#include "corvane/scene/objects/ReaderMemory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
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

// A request is within reach when the machine's memory could meet it: one
// beyond it, beyond the address space, or a count that overflows is the
// file's fault.
TEST(ReaderMemory, ARequestBeyondReachIsNotMemory)
{
    constexpr uint64_t GiB = uint64_t(1) << 30;
    const struct {
        uint64_t machine;
        uint64_t reach;
    } cases[] = {
        {24 * GiB, 24 * GiB},
        {2 * GiB, 2 * GiB},
        {uint64_t(1) << 50, uint64_t(1) << 47},
        {0, uint64_t(1) << 47},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReaderMemory::reach(c.machine), c.reach) << c.machine;

    // In a child, whose handler is its own: a request beyond any address
    // space fails remembered as beyond reach, not as memory; one of a
    // gibibyte is remembered as memory. Each is the import's own.
    const pid_t child = fork();
    if (child == 0) {
        ReaderMemory::install();
        {
            const ReaderMemory::Import import;
            ReaderMemory::noteFailure(SIZE_MAX);
            ReaderMemory::noteFailure(size_t(1) << 60);
            if (import.allocationFailed() || !import.requestBeyondReach())
                _exit(1);
        }
        const ReaderMemory::Import import;
        ReaderMemory::noteFailure(size_t(1) << 30);
        _exit(import.allocationFailed() && !import.requestBeyondReach() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace vesk
