/*
 * Checks how Serializable encodes arrays of strings: each value is a four-byte length, low byte
 * first, followed by its bytes with no terminator. Arrays of std::string and of const char* give
 * the same bytes. read decodes whole values only, and it reports both whether every requested
 * value fit in the available bytes and how many bytes the complete values used.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/Serializable.h"

using vesk::Serializable;

TEST(Serializable, StringsAreALengthThenTheBytes)
{
    const std::string values[] = {"ab", "", "xyz"};
    EXPECT_EQ(Serializable<std::string>::length(values, 3), 4u + 2 + 4 + 0 + 4 + 3);
    char buffer[17];
    EXPECT_EQ(Serializable<std::string>::write(buffer, values, 3), 17u);
    EXPECT_EQ(std::string(buffer, 17), std::string("\x02\0\0\0ab\0\0\0\0\x03\0\0\0xyz", 17));
    const char* texts[] = {"ab", "", "xyz"};
    char same[17];
    EXPECT_EQ(Serializable<const char*>::length(texts, 3), 17u);
    EXPECT_EQ(Serializable<const char*>::write(same, texts, 3), 17u);
    EXPECT_EQ(std::string(same, 17), std::string(buffer, 17));
}

TEST(Serializable, ReadingNeverPassesTheAvailableBytes)
{
    const std::string bytes("\x02\0\0\0ab\0\0\0\0\x03\0\0\0xyz", 17);
    // With 16 bytes available, the third string needs 4 + 3 bytes from offset 10 and does not fit,
    // so only the first two count, taking 10 bytes. consumed starts at 99, so a read that takes
    // nothing must still set it to 0.
    const struct { uint32_t available; uint32_t count; bool complete; uint32_t consumed; } cases[] = {
        {17, 3, true, 17}, {17, 2, true, 10}, {16, 3, false, 10}, {13, 3, false, 10},
        {5, 1, false, 0},  {3, 1, false, 0},  {0, 0, true, 0},    {17, 4, false, 17},
    };
    for (const auto& c : cases) {
        std::string out[4];
        uint32_t consumed = 99;
        EXPECT_EQ(Serializable<std::string>::read(bytes.data(), c.available, out, c.count, consumed), c.complete)
            << c.available << " " << c.count;
        EXPECT_EQ(consumed, c.consumed) << c.available << " " << c.count;
    }
}
