/*
 * Checks MemoryReadStream, a read-only stream over a caller's buffer. Reads return what is left,
 * setPosition clamps into 0 to the length, writes are refused, and a null buffer is valid only
 * with a length of 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/MemoryReadStream.h"

using vesk::MemoryReadStream;

TEST(MemoryReadStream, ReadsWhatIsLeft)
{
    const char bytes[] = "abcdefgh";
    MemoryReadStream stream(bytes, 8);
    char out[16] = {};
    EXPECT_EQ(stream.read(out, 3), 3);
    EXPECT_EQ(std::string(out, 3), "abc");
    EXPECT_EQ(stream.getPosition(), 3);
    EXPECT_FALSE(stream.reachedEnd());
    // seek moves from the current position: 3 + 2 = 5, so a 10-byte read returns only the last 3.
    EXPECT_TRUE(stream.seek(2));
    EXPECT_EQ(stream.read(out, 10), 3);
    EXPECT_EQ(std::string(out, 3), "fgh");
    EXPECT_TRUE(stream.reachedEnd());
    EXPECT_EQ(stream.read(out, 10), 0);
    // A negative count reads nothing.
    EXPECT_EQ(stream.read(out, -4), 0);
    EXPECT_EQ(stream.write("x", 1), 0);
    EXPECT_EQ(stream.length(), 8);
}

TEST(MemoryReadStream, SetPositionClamps)
{
    const char bytes[] = "abcdefgh";
    MemoryReadStream stream(bytes, 8);
    // Out-of-range positions are clamped and still report true: -5 goes to 0, 100 to 8.
    const struct { int64_t position, after; } cases[] = {{-5, 0}, {3, 3}, {8, 8}, {100, 8}};
    for (const auto& c : cases) {
        EXPECT_TRUE(stream.setPosition(c.position));
        EXPECT_EQ(stream.getPosition(), c.after) << c.position;
    }
}

TEST(MemoryReadStream, Validity)
{
    char out[4] = {'q'};
    MemoryReadStream nothing(nullptr, 0);
    EXPECT_TRUE(nothing.valid());
    MemoryReadStream broken(nullptr, 5);
    EXPECT_FALSE(broken.valid());
    // An invalid stream reads nothing and leaves the destination as it was.
    EXPECT_EQ(broken.read(out, 4), 0);
    EXPECT_EQ(out[0], 'q');
}
