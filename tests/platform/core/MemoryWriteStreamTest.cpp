/*
 * Checks MemoryWriteStream, which writes into a block it owns and grows it on demand. The
 * constructor takes a starting capacity and a growth step. A write goes at the position, the
 * length is where the last write ended, and the position may move anywhere within the capacity.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/MemoryWriteStream.h"

using vesk::MemoryWriteStream;

TEST(MemoryWriteStream, GrowsByTheLargestOfStepSizeAndShortfall)
{
    MemoryWriteStream stream(4, 8);
    // Trace from capacity 4 with step 8: 3 bytes fit. At 6 the block grows by the step to 12. At
    // 26 it grows by the shortfall of 14 to 26. At 27 it doubles to 52, so the block also grows by
    // at least its own size.
    const struct { int64_t n; int64_t capacity; } steps[] = {{3, 4}, {3, 12}, {20, 26}, {0, 26}, {1, 52}};
    const std::string bytes(32, 'x');
    int64_t total = 0;
    for (const auto& s : steps) {
        EXPECT_EQ(stream.write(bytes.data(), s.n), s.n);
        total += s.n;
        EXPECT_EQ(stream.getCapacity(), s.capacity) << total;
        EXPECT_EQ(stream.length(), total);
        EXPECT_EQ(stream.getPosition(), total);
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.getData()), 27), std::string(27, 'x'));
}

// Many small writes into a large block: a fixed step would grow (and copy
// the whole block) once per step, a doubling block a few dozen times.
TEST(MemoryWriteStream, ManySmallWritesGrowTheBlockGeometrically)
{
    MemoryWriteStream stream(16, 4096);
    const std::string piece(100, 'x');
    int growths = 0;
    // 1 MiB in 100-byte pieces is over 10000 writes. At most 16 growths, and a block at most twice
    // the length, show doubling, where a fixed step of 4096 would grow about 256 times.
    for (int64_t capacity = stream.getCapacity(); stream.length() < (1 << 20);) {
        ASSERT_EQ(stream.write(piece.data(), 100), 100);
        growths += stream.getCapacity() != capacity;
        capacity = stream.getCapacity();
    }
    EXPECT_LE(growths, 16);
    EXPECT_LE(stream.getCapacity(), 2 * stream.length());
}

TEST(MemoryWriteStream, OverwritesAtThePositionAndTheLengthIsThePosition)
{
    MemoryWriteStream stream(2, 2);
    stream.write("abcdef", 6);
    EXPECT_TRUE(stream.setPosition(2));
    // Writing 2 bytes at 2 sets the length to 4, though bytes 4 and 5 still hold "ef".
    EXPECT_EQ(stream.write("XY", 2), 2);
    EXPECT_EQ(stream.length(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.getData()), 6), "abXYef");
}

TEST(MemoryWriteStream, SetPositionStaysWithinTheCapacity)
{
    MemoryWriteStream stream(16, 4096);
    // 16 equals the capacity and is accepted, 17 lies past it, and a refused position keeps the
    // old one.
    const struct { int64_t position; bool ok; int64_t after; } cases[] = {
        {-1, false, 0}, {17, false, 0}, {16, true, 16}, {0, true, 0}, {5, true, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stream.setPosition(c.position), c.ok) << c.position;
        EXPECT_EQ(stream.getPosition(), c.after) << c.position;
    }
}

TEST(MemoryWriteStream, JumpingPastTheEndLeavesZeros)
{
    MemoryWriteStream stream(4, 4);
    stream.write("ab", 2);
    ASSERT_TRUE(stream.setPosition(4));
    stream.write("cd", 2);
    ASSERT_TRUE(stream.setPosition(8));
    stream.write("e", 1);
    // The skipped bytes 2, 3, 6 and 7 read as zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.getData()), 9), std::string("ab\0\0cd\0\0e", 9));
}

TEST(MemoryWriteStream, ReadsNothingAndIsAlwaysValid)
{
    MemoryWriteStream stream(0, 0);
    char buffer[4] = {'q'};
    EXPECT_TRUE(stream.valid());
    EXPECT_EQ(stream.read(buffer, 4), 0);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(stream.write("abc", 3), 3);
    // From capacity 0 with step 0, the first write grows the block by exactly its shortfall, 3.
    EXPECT_EQ(stream.getCapacity(), 3);
    EXPECT_TRUE(stream.reachedEnd());
}
