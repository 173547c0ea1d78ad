/*
 * Tests HistoryReadStream over a state of three chunks, "abc", "defg" and "hijkl", read as one
 * 12-byte stream. The tests cover whole reads, absolute moves landing in any chunk, short reads at
 * the end, relative seeks, and refused writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/editor/history/HistoryReadStream.h"
#include "corvane/editor/history/HistoryState.h"
#include "editor/history/HistoryFixtures.h"

using corvane_test::addChunks;
using corvane_test::readAll;
using vesk::HistoryReadStream;
using vesk::HistoryState;

namespace {

class HistoryReadStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { addChunks(mState, {"abc", "defg", "hijkl"}); }

    std::string readSome(HistoryReadStream& stream, int64_t n)
    {
        std::string bytes(static_cast<size_t>(n), '\0');
        // The buffer is cut to the count read returned, so a short read near the end shows as a
        // shorter string.
        bytes.resize(static_cast<size_t>(stream.read(&bytes[0], n)));
        return bytes;
    }

    HistoryState mState;
};

TEST_F(HistoryReadStreamTest, ReadsTheChunksAsOneStream)
{
    HistoryReadStream stream(mState);
    EXPECT_EQ(stream.length(), 12);
    EXPECT_EQ(readAll(stream), "abcdefghijkl");
    EXPECT_TRUE(stream.reachedEnd());
    // The stream takes no writes and returns 0 written.
    EXPECT_EQ(stream.write("x", 1), 0);
}

TEST_F(HistoryReadStreamTest, SetPositionFindsTheChunkThatHoldsIt)
{
    HistoryReadStream stream(mState);
    const struct {
        int64_t position;
        bool moves;
        const char* rest;
    } cases[] = {
        {8, true, "ijkl"},   {0, true, "abcdefghijkl"}, {3, true, "defghijkl"}, {11, true, "l"},
        {6, true, "ghijkl"}, {12, false, ""},           {-1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // Each case starts from position 5, so a refused move must leave the stream there, and the
        // rest then reads "fghijkl".
        ASSERT_TRUE(stream.setPosition(5));
        EXPECT_EQ(stream.setPosition(c.position), c.moves);
        EXPECT_EQ(stream.getPosition(), c.moves ? c.position : 5);
        EXPECT_EQ(readAll(stream), c.moves ? c.rest : "fghijkl");
    }
}

TEST_F(HistoryReadStreamTest, ReadInTheThirdChunkAndPastTheEnd)
{
    HistoryReadStream stream(mState);
    ASSERT_TRUE(stream.setPosition(9));
    EXPECT_EQ(readSome(stream, 2), "jk");
    EXPECT_EQ(readSome(stream, 10), "l");
    EXPECT_EQ(readSome(stream, 10), "");
    // From the end at 12, a seek of -11 lands on 1, so the next four bytes are "bcde".
    ASSERT_TRUE(stream.seek(-12 + 1));
    EXPECT_EQ(readSome(stream, 4), "bcde");
}

} // namespace
