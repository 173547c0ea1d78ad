/*
 * Tests that LibraryBlock allocates through the installed default allocator, and that each block's
 * payload is 16-byte aligned and writable for count × entryBytes bytes. The count is read back
 * with getCount, and release accepts null.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cpr/src/Allocator.h"
#include "cpr/src/AllocatorDefault.h"
#include "cpr/src/LibraryBlock.h"

using cpr::LibraryBlock;

TEST(LibraryBlock, TheDefaultAllocatorIsInstalled)
{
    EXPECT_EQ(cpr::Allocator::getInstance(), &cpr::sDefaultAllocator);
}

TEST(LibraryBlock, BlocksKeepTheirCountInFrontOfTheirPayload)
{
    // Cases include a zero count and payload lengths of 13 and 40 bytes, which are not multiples
    // of 16.
    const struct {
        uint32_t count;
        size_t entryBytes;
    } cases[] = {{0, 1}, {1, 1}, {13, 1}, {5, 8}, {1000, 12}};
    for (const auto& test : cases) {
        void* payload = LibraryBlock::allocate(test.count, test.entryBytes);
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(payload) % 16, 0u);
        // The whole payload is usable (AddressSanitizer checks the bounds).
        std::memset(payload, 0xAB, test.count * test.entryBytes);
        EXPECT_EQ(LibraryBlock::getCount(payload), test.count);
        LibraryBlock::release(payload, test.entryBytes);
    }
}

TEST(LibraryBlock, ReleasingNullDoesNothing)
{
    LibraryBlock::release(nullptr, 4);
}
