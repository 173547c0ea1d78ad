/*
 * Tests StreamSection, a view of a fixed number of bytes of a source stream, starting where the
 * source stands. Positions count from the section's start, moves may only go forward within its
 * length, and reads stop at its end, leaving the source just after the section's bytes. A source
 * that ends before the section does limits both moves and reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/StreamSection.h"

using vesk::MemoryReadStream;
using vesk::StreamSection;

TEST(StreamSection, ReadsItsBytesOnlyAndMovesOnlyForward)
{
    const std::string bytes = "headerBODY-OF-TEN!tail";
    MemoryReadStream source(bytes.data(), int64_t(bytes.size()));
    char skipped[6];
    ASSERT_EQ(source.read(skipped, 6), 6);
    // The section covers the 12 bytes BODY-OF-TEN! that follow the six skipped ones.
    StreamSection section(source, 12);
    EXPECT_EQ(section.length(), 12);
    char got[32] = {};
    EXPECT_EQ(section.read(got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "BODY");
    EXPECT_FALSE(section.setPosition(2)) << "no move back";
    EXPECT_TRUE(section.setPosition(4)) << "staying is no move";
    // seek moves from the current position, so 4 + 4 gives 8.
    EXPECT_TRUE(section.seek(4));
    EXPECT_EQ(section.getPosition(), 8);
    EXPECT_FALSE(section.setPosition(13)) << "nothing past its end";
    EXPECT_EQ(section.read(got, 32), 4) << "a read stops at the section's end";
    EXPECT_EQ(std::string(got, 4), "TEN!");
    EXPECT_TRUE(section.reachedEnd());
    EXPECT_EQ(section.read(got, 32), 0);
    EXPECT_EQ(source.read(got, 32), 4) << "the source stands right after the section";
    EXPECT_EQ(std::string(got, 4), "tail");
}

TEST(StreamSection, ASourceThatEndsEarlyEndsTheSection)
{
    const std::string bytes = "short";
    const struct {
        int64_t length;
        int64_t move;
        bool moved;
    } cases[] = {{5, 5, true}, {100, 5, true}, {100, 6, false}, {100, 100, false}};
    for (const auto& c : cases) {
        MemoryReadStream source(bytes.data(), int64_t(bytes.size()));
        StreamSection section(source, c.length);
        EXPECT_EQ(section.setPosition(c.move), c.moved) << c.length << " " << c.move;
        char got[8];
        EXPECT_EQ(section.read(got, 8), 0);
    }
}
