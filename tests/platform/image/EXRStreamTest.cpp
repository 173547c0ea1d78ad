/*
 * Tests EXRStream, which lets OpenEXR read from a read stream: a short read copies what remains
 * and then throws Iex::InputExc, positions count from where the wrapped stream stood when the
 * adapter was made, and a seek the stream refuses throws the same exception.
 */
#include "corvane/platform/image/EXRStream.h"

#include <gtest/gtest.h>

#include <OpenEXR/IexBaseExc.h>

#include "corvane/platform/core/MemoryReadStream.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

TEST(EXRStream, ShortReadCopiesWhatThereIsAndThrowsTheInputError)
{
    const std::string bytes = "0123456789";
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    EXRStream in(stream);
    char buffer[8] = {};
    EXPECT_TRUE(in.read(buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "01234");
    char rest[9] = {};
    EXPECT_THROW(in.read(rest, 8), Iex::InputExc);
    // rest holds nine zeroed bytes, so the five copied ones are followed by a terminator for
    // EXPECT_STREQ.
    EXPECT_STREQ(rest, "56789");
    EXPECT_STREQ(in.fileName(), "vesk_exr");
}

TEST(EXRStream, PositionsCountFromWhereTheStreamStood)
{
    const std::string bytes = "prefix:exr data";
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    stream.setPosition(7);
    EXRStream in(stream);
    EXPECT_EQ(in.tellg(), 0u);
    in.seekg(4);
    // Adapter position 4 is stream position 7 + 4 = 11.
    EXPECT_EQ(stream.getPosition(), 11);
    char word[4] = {};
    in.read(word, 4);
    EXPECT_EQ(std::string(word, 4), "data");
    EXPECT_EQ(in.tellg(), 8u);
}

TEST(EXRStream, RefusedSeekThrowsTheInputError)
{
    const std::string bytes = "abc";
    corvane_test::EndRefusingStream stream(bytes.data(), int64_t(bytes.size()));
    EXRStream in(stream);
    EXPECT_NO_THROW(in.seekg(2));
    EXPECT_THROW(in.seekg(3), Iex::InputExc);
    EXPECT_THROW(in.seekg(UINT64_MAX), Iex::InputExc);
}

} // namespace
} // namespace vesk
