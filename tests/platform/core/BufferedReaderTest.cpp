/*
 * Checks BufferedReader over a MemoryReadStream. The reader fills a window of the given size from
 * the stream's current position and serves small reads and in-window seeks from it. It reads the
 * rest of a larger request straight from the stream and then refills. CountingMemoryStream counts
 * the reads and position moves that reach the stream. The byte-level checks compare every result
 * with the same span of the source bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/platform/core/BufferedReader.h"
#include "corvane/platform/core/MemoryReadStream.h"

using vesk::BufferedReader;
using vesk::MemoryReadStream;

namespace {

// Counts what the reader asks of the stream.
class CountingMemoryStream : public MemoryReadStream
{
public:
    using MemoryReadStream::MemoryReadStream;
    int64_t read(void* dst, int64_t n) override
    {
        ++reads;
        return MemoryReadStream::read(dst, n);
    }
    bool setPosition(int64_t position) override
    {
        ++moves;
        return MemoryReadStream::setPosition(position);
    }
    int reads = 0, moves = 0;
};

std::vector<char> sampleBytes(size_t size)
{
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

} // namespace

TEST(BufferedReader, SmallReadsComeFromTheWindow)
{
    const std::vector<char> bytes = sampleBytes(100);
    CountingMemoryStream stream(bytes.data(), 100);
    stream.setPosition(10);
    BufferedReader reader(stream, 16);
    // Constructing fills the window at once: one stream read covering bytes 10..25.
    EXPECT_EQ(stream.reads, 1);
    char out[64];
    EXPECT_EQ(reader.read(out, 4), 4);
    EXPECT_EQ(reader.read(out + 4, 11), 11);
    EXPECT_EQ(stream.reads, 1);
    EXPECT_EQ(std::string(out, 15), std::string(bytes.data() + 10, 15));
    // One byte left in the window: the rest is read straight, then the window refills.
    EXPECT_EQ(reader.read(out, 20), 20);
    EXPECT_EQ(std::string(out, 20), std::string(bytes.data() + 25, 20));
    EXPECT_EQ(stream.reads, 3);
    EXPECT_EQ(stream.getPosition(), 61);
}

TEST(BufferedReader, SetPositionInsideTheWindowLeavesTheStreamAlone)
{
    const std::vector<char> bytes = sampleBytes(100);
    CountingMemoryStream stream(bytes.data(), 100);
    BufferedReader reader(stream, 32);
    const int moves = stream.moves;
    char out[8];
    // Offsets 0..31 all lie in the 32-byte window filled at construction, so none moves the
    // stream.
    EXPECT_TRUE(reader.setPosition(20));
    EXPECT_TRUE(reader.setPosition(0));
    EXPECT_TRUE(reader.setPosition(31));
    EXPECT_EQ(stream.moves, moves);
    EXPECT_EQ(stream.reads, 1);
    EXPECT_EQ(reader.read(out, 1), 1);
    EXPECT_EQ(out[0], bytes[31]);

    // Position 70 is past the window, so the stream moves once and the next read refills from
    // there.
    EXPECT_TRUE(reader.setPosition(70));
    EXPECT_EQ(stream.moves, moves + 1);
    EXPECT_EQ(reader.read(out, 8), 8);
    EXPECT_EQ(std::string(out, 8), std::string(bytes.data() + 70, 8));
}

TEST(BufferedReader, ReadsMatchTheStreamAcrossWindowsAndTheEnd)
{
    const std::vector<char> bytes = sampleBytes(1000);
    MemoryReadStream stream(bytes.data(), 1000);
    BufferedReader reader(stream, 64);
    // A position of -1 carries on where the last read stopped. The sizes 63, 64 and 65 straddle
    // the 64-byte window, and 990 runs into the end.
    const struct { int64_t position; int64_t n; } steps[] = {
        {-1, 10}, {-1, 54}, {-1, 1}, {-1, 200}, {5, 3}, {-1, 63}, {-1, 64}, {-1, 65}, {990, 40}, {-1, 5}, {0, 1000},
    };
    int64_t at = 0;
    for (const auto& s : steps) {
        if (s.position >= 0) {
            ASSERT_TRUE(reader.setPosition(s.position));
            at = s.position;
        }
        std::vector<char> out(static_cast<size_t>(s.n));
        // Past the end only the bytes left come back: at 990 a read of 40 returns 10, and the
        // following read of 5 returns 0.
        const int64_t expected = std::min<int64_t>(s.n, 1000 - at);
        ASSERT_EQ(reader.read(out.data(), s.n), expected) << at << " " << s.n;
        EXPECT_EQ(std::string(out.data(), expected), std::string(bytes.data() + at, expected)) << at << " " << s.n;
        at += expected;
        EXPECT_EQ(reader.getPosition(), at);
    }
}
