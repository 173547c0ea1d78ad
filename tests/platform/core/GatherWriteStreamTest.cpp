/*
 * Checks GatherWriteStream, which records writes and later copies them in order into another
 * stream through sendTo. A write of at least sReferenceBytes is sent from the caller's memory as
 * it is at send time, so the caller must keep that buffer alive and as wanted until then. Seeking
 * back lets a later write overwrite bytes, but only inside one smaller write.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/GatherWriteStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"

using vesk::GatherWriteStream;
using vesk::MemoryWriteStream;

namespace {

// Sends the recorded writes into a growing memory stream and returns what arrived as text.
std::string sent(const GatherWriteStream& stream)
{
    MemoryWriteStream out(16, 16);
    EXPECT_TRUE(stream.sendTo(out));
    return std::string(reinterpret_cast<const char*>(out.getData()), size_t(out.length()));
}

} // namespace

// A block's header patched in after its data, as the serializer's raw
// blocks write it: the record sent is the record written, and a large list
// is sent from where it lies, as it is when sent.
TEST(GatherWriteStream, SendsWhatWasWrittenWithPatchesAndLargeWritesFromWhereTheyLie)
{
    // Exactly sReferenceBytes takes the large path and one byte fewer the small one, so both sides
    // of the limit are sent.
    std::string large(size_t(GatherWriteStream::sReferenceBytes), 'L');
    const std::string small(GatherWriteStream::sReferenceBytes - 1, 's');
    GatherWriteStream stream;
    EXPECT_EQ(stream.write("head????", 8), 8);
    EXPECT_EQ(stream.write(large.data(), int64_t(large.size())), int64_t(large.size()));
    EXPECT_EQ(stream.write(small.data(), int64_t(small.size())), int64_t(small.size()));
    const int64_t end = stream.getPosition();
    EXPECT_EQ(end, int64_t(8 + large.size() + small.size()));
    ASSERT_TRUE(stream.setPosition(4));
    EXPECT_EQ(stream.write("SIZE", 4), 4);
    ASSERT_TRUE(stream.setPosition(end));
    EXPECT_EQ(stream.write("tail", 4), 4);
    EXPECT_EQ(stream.length(), end + 4);
    // Changing the caller's string after the write shows up in what is sent.
    large[0] = 'M';
    EXPECT_EQ(sent(stream), "headSIZE" + large + small + "tail");
}

TEST(GatherWriteStream, AWriteBackLandsOnlyWithinOneSmallWrite)
{
    const std::string large(size_t(GatherWriteStream::sReferenceBytes), 'L');
    const int64_t afterLarge = 8 + int64_t(large.size());
    // A write back is taken only if it lies wholly inside one small write: 0 with 8 and 7 with 1
    // stay in "12345678", and afterLarge with 3 stays in "abc". 6 with 4 crosses into the large
    // write, 8 starts in it, afterLarge - 1 straddles its end, and afterLarge + 2 with 2 runs past
    // the end of "abc".
    const struct {
        int64_t position;
        int64_t size;
        bool taken;
    } cases[] = {
        {0, 8, true},   {7, 1, true},  {6, 4, false}, {8, 1, false},
        {afterLarge - 1, 2, false}, {afterLarge, 3, true}, {afterLarge + 2, 2, false},
    };
    for (const auto& c : cases) {
        GatherWriteStream stream;
        stream.write("12345678", 8);
        stream.write(large.data(), int64_t(large.size()));
        stream.write("abc", 3);
        const std::string before = sent(stream);
        ASSERT_TRUE(stream.setPosition(c.position));
        // A refused write returns 0 and changes nothing, and the length stays the same in every
        // case.
        EXPECT_EQ(stream.write("XXXXXXXX", c.size), c.taken ? c.size : 0) << c.position;
        EXPECT_EQ(stream.length(), afterLarge + 3);
        if (!c.taken) {
            EXPECT_EQ(sent(stream), before) << c.position;
        }
    }
    GatherWriteStream stream;
    stream.write("abc", 3);
    // A position past the length or below zero is refused; the length itself is allowed, as
    // setPosition(end) in the test above shows.
    EXPECT_FALSE(stream.setPosition(4));
    EXPECT_FALSE(stream.setPosition(-1));
}
