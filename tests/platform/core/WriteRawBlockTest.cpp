/*
 * Checks WriteRawBlock, which writes a 16-byte header as soon as it is constructed, with the data
 * size still a placeholder of all ones. The caller then writes raw bytes straight to the stream,
 * and commit seeks back to patch in the real size before returning to the end. SparseStream keeps
 * only the first 16 bytes and lets the position jump ahead, so sizes near and past 4 GiB can be
 * tried without storing them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteRawBlock.h"
#include "support/LogRecorder.h"
#include "support/TestStreams.h"

using corvane_test::contents;
using corvane_test::hex;
using corvane_test::LimitedWriteStream;
using vesk::Serializer;
using vesk::WriteRawBlock;

namespace {

// Writes go nowhere except the first 16 bytes, which are kept; positions
// can be set anywhere, so a 4 GiB block costs nothing.
class SparseStream : public vesk::Stream
{
public:
    bool valid() const override { return true; }
    int64_t read(void*, int64_t) override { return 0; }
    // Only writes lying wholly within the first 16 bytes are kept. Every write reports its full
    // length and advances the position.
    int64_t write(const void* src, int64_t n) override
    {
        if (mPosition + n <= 16)
            std::memcpy(header + mPosition, src, static_cast<size_t>(n));
        mPosition += n;
        return n;
    }
    void flush() override { ++flushes; }
    int64_t length() const override { return mPosition; }
    int64_t getPosition() const override { return mPosition; }
    bool setPosition(int64_t position) override
    {
        mPosition = position;
        return true;
    }

    char header[16] = {};
    int flushes = 0;

private:
    int64_t mPosition = 0;
};

} // namespace

TEST(WriteRawBlock, PlaceholderThenPatchedSize)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    const char lead[3] = {'x', 'y', 'z'};
    stream.write(lead, 3);
    WriteRawBlock raw(Serializer::makeLabel("Raw"), out);
    // The header follows the 3 lead bytes at once, its size field all ones until commit.
    EXPECT_EQ(hex(contents(stream)), "78797a" "5261770000000000" "00000000" "ffffffff");
    const std::string payload(1000, '\x5a');
    stream.write(payload.data(), 1000);
    EXPECT_TRUE(raw.commit());
    const std::string bytes = contents(stream);
    ASSERT_EQ(bytes.size(), 3u + 16 + 1000);
    // Commit patched the size as 1000 in little-endian order and returned the position to the
    // payload's end, at 3 + 16 + 1000.
    EXPECT_EQ(hex(bytes.substr(0, 19)), "78797a" "5261770000000000" "00000000" "e8030000");
    EXPECT_EQ(bytes.substr(19), payload);
    EXPECT_EQ(stream.getPosition(), 1019);
    EXPECT_EQ(stream.flushes(), 1);
}

TEST(WriteRawBlock, AnEmptyRawBlock)
{
    LimitedWriteStream stream;
    Serializer out(stream);
    WriteRawBlock raw(Serializer::makeLabel("Raw"), out);
    EXPECT_TRUE(raw.commit());
    EXPECT_EQ(hex(contents(stream)), "5261770000000000" "00000000" "00000000");
}

TEST(WriteRawBlock, FourGigabytesAreRefused)
{
    // 0xFFFFFFFE is the largest size accepted. 0xFFFFFFFF and sizes past 32 bits are refused, and
    // the size field keeps all ones.
    const struct { int64_t size; bool ok; const char* dataSize; } cases[] = {
        {0xFFFFFFFEll, true, "feffffff"},
        {0xFFFFFFFFll, false, "ffffffff"},
        {0x100000010ll, false, "ffffffff"},
    };
    for (const auto& c : cases) {
        SparseStream stream;
        Serializer out(stream);
        corvane_test::LogRecorder log;
        WriteRawBlock raw(Serializer::makeLabel("Big"), out);
        // Moving the position c.size bytes past the header makes the block that long without
        // writing any data.
        stream.setPosition(16 + c.size);
        EXPECT_EQ(raw.commit(), c.ok) << c.size;
        // Bytes 12 to 15 of the header hold the data size.
        EXPECT_EQ(hex(std::string(stream.header + 12, 4)), c.dataSize) << c.size;
        EXPECT_EQ(stream.getPosition(), 16 + c.size);
        EXPECT_EQ(stream.flushes, 1);
        EXPECT_EQ(log.contains("raw block 'Big' must stay below 4 GiB, " + std::to_string(c.size) + " bytes refused"),
                  !c.ok);
    }
}

TEST(WriteRawBlock, ShortWritesAreReported)
{
    // Limit 0 stops the header and 8 cuts it halfway. Limit 20 lets the header through but cuts
    // the 8 payload bytes. Commit fails in each case.
    for (int64_t limit : {0, 8, 20}) {
        LimitedWriteStream stream(limit);
        Serializer out(stream);
        WriteRawBlock raw(Serializer::makeLabel("Raw"), out);
        stream.write("abcdefgh", 8);
        EXPECT_FALSE(raw.commit()) << limit;
        EXPECT_EQ(stream.flushes(), 1);
    }
}
