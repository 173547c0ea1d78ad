/*
 * Checks two MathUtil basics. Infinityf is positive infinity and usable at compile time. round
 * moves halves away from zero, so truncating its result to int gives the nearest integer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/core/MathUtil.h"

using vesk::MathUtil;

// Other statics may read it while they are being initialised.
static_assert(MathUtil::Infinityf > 3.0e38f, "Infinityf is a constant");

TEST(MathUtil, InfinityIsPositiveInfinity)
{
    EXPECT_TRUE(std::isinf(MathUtil::Infinityf));
    EXPECT_GT(MathUtil::Infinityf, 0.0f);
}

TEST(MathUtil, RoundThenTruncateRoundsHalfAwayFromZero)
{
    const struct { float in; int out; } cases[] = {
        {2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {-2.4f, -2}, {0.5f, 1}, {-0.5f, -1},
        {0.0f, 0}, {3.0f, 3}, {-3.0f, -3}, {-0.6f, -1}, {7.99f, 8}, {1e6f + 0.5f, 1000001},
    };
    // 1e6 + 0.5 is exact in float, so the half case is also checked at a million.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(MathUtil::round(c.in)), c.out) << c.in;
}
