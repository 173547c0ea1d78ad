/*
 * Writes a raw block followed by an ordinary block into memory, then reads them back with
 * ReadRawBlock to check where the stream is left and what size is reported. rawFile builds the
 * bytes. The payload goes straight to the stream between constructing WriteRawBlock and calling
 * commit. The block Next, holding one int field, follows it, so each test can also check that
 * reading carries on past the raw bytes. A ReadRawBlock that does not find its label, or whose
 * bytes run past the stream's end, reports found as false and a size of 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/ReadRawBlock.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/WriteRawBlock.h"
#include "support/TestStreams.h"

using corvane_test::contents;
using vesk::ReadRawBlock;
using vesk::Serializer;

namespace {

constexpr Serializer::FieldLabel kRaw = Serializer::makeLabel("Raw");
constexpr Serializer::FieldLabel kNext = Serializer::makeLabel("Next");

std::string rawFile(const std::string& payload)
{
    corvane_test::LimitedWriteStream stream;
    Serializer out(stream);
    vesk::WriteRawBlock raw(kRaw, out);
    stream.write(payload.data(), static_cast<int64_t>(payload.size()));
    raw.commit();
    vesk::WriteBlock next(kNext, out);
    const int one = 1;
    next.write(Serializer::makeLabel("one"), &one, 1);
    next.commit();
    return contents(stream);
}

} // namespace

TEST(ReadRawBlock, FindsTheBlockAndStandsAtItsBytes)
{
    const std::string bytes = rawFile("payload!");
    corvane_test::ReadBack back(bytes);
    ReadRawBlock raw(kRaw, back.serializer);
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.dataSize, 8u);
    char out[8];
    ASSERT_EQ(back.stream.read(out, 8), 8);
    EXPECT_EQ(std::string(out, 8), "payload!");
    vesk::ReadBlock next(kNext, back.serializer);
    EXPECT_TRUE(next.found());
}

TEST(ReadRawBlock, FieldHeadersInFrontOfTheDataArePassedOver)
{
    // A block with one field read as raw: the stream stands at its data.
    const std::string bytes = rawFile("").substr(16);
    corvane_test::ReadBack back(bytes);
    ReadRawBlock raw(kNext, back.serializer);
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.dataSize, 4u);
    int one = 0;
    ASSERT_EQ(back.stream.read(&one, 4), 4);
    EXPECT_EQ(one, 1);
}

TEST(ReadRawBlock, NotFoundOrLargerThanTheStream)
{
    const std::string bytes = rawFile(std::string(100, 'r'));
    // The raw block takes 16 header bytes plus 100 payload bytes, and Next takes 36 more, so 152
    // bytes in all. A length of 115 keeps the header and 99 payload bytes, while 10 cuts the
    // header itself.
    const struct { size_t length; Serializer::FieldLabel label; } cases[] = {
        {bytes.size(), Serializer::makeLabel("Other")},
        {115, kRaw},  // one raw byte missing
        {10, kRaw},
    };
    for (const auto& c : cases) {
        corvane_test::ReadBack back(bytes, c.length);
        ReadRawBlock raw(c.label, back.serializer);
        EXPECT_FALSE(raw.found) << c.length;
        EXPECT_EQ(raw.dataSize, 0u) << c.length;
    }
}
