// The film grain's noise bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "corvane/render/GrainPattern.h"

namespace {

TEST(GrainPattern, TheGeneratorsBytesClusterAboutMidGrey)
{
    const std::vector<uint8_t> bytes = vesk::GrainPattern::generate();
    ASSERT_EQ(bytes.size(), 128u * 128u);
    // s = 0; a = 2531011 (top byte 0), s = 0x1E278E7A (top byte 30): (0 + 30) >> 1 = 15.
    const uint8_t first[] = {15, 109, 104, 79, 143, 193};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), bytes.begin()));
    double sum = 0.0;
    size_t middle = 0;
    for (uint8_t byte : bytes) {
        sum += byte;
        middle += byte >= 64 && byte < 192;
    }
    EXPECT_NEAR(sum / bytes.size(), 127.5, 2.0);
    // Three quarters for the mean of two uniform values, half for one.
    EXPECT_GT(double(middle) / bytes.size(), 0.7);
}

} // namespace
