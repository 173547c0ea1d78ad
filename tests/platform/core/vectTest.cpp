/*
 * Checks vesk::vect, four contiguous floats x, y, z, w in 16 bytes. Its length, unit,
 * perpendicular, dot and cross operations use x, y and z only, keeping or zeroing w as the cases
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/core/vect.h"
#include "support/MathExpect.h"

using corvane_test::vectNear;
using vesk::vect;

TEST(vect, IsFourFloatsInMemoryOrder)
{
    const vect v(1.0f, 2.0f, 3.0f, 4.0f);
    const float* f = &v.x;
    EXPECT_EQ(sizeof(vect), 16u);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[3], 4.0f);
}

TEST(vect, GetUnitScalesXyzAndKeepsW)
{
    const struct { vect in; vect out; } cases[] = {
        {vect(3, 4, 0, 7), vect(0.6f, 0.8f, 0, 7)},
        {vect(0, 0, -2, 1), vect(0, 0, -1, 1)},
        {vect(0, 0, 0, 5), vect(0, 0, 0, 5)},
        {vect(1, 1, 1, 0), vect(0.57735027f, 0.57735027f, 0.57735027f, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(vectNear(c.in.getUnit(), c.out));
        vect inPlace = c.in;
        inPlace.setUnit();
        EXPECT_TRUE(vectNear(inPlace, c.out));
    }
}

TEST(vect, PerpUnitIsUnitAndPerpendicular)
{
    const float r6 = 1.0f / std::sqrt(6.0f), r2 = 1.0f / std::sqrt(2.0f);
    // Each expected output has unit length and zero dot with the input. The first input's w of 9
    // plays no part.
    const struct { vect in; vect out; } cases[] = {
        {vect(0, 5, 5, 9), vect(1, 0, 0)},
        {vect(1, 1, 1), vect(r6, r6, -2 * r6)},
        {vect(2, 0, 3), vect(0, 1, 0)},
        {vect(1, 2, 0), vect(0, 0, 1)},
        {vect(-1, 1, 5), vect(r2, r2, 0)},
    };
    for (const auto& c : cases) {
        const vect p = c.in.perpUnit();
        EXPECT_TRUE(vectNear(p, c.out));
        EXPECT_NEAR(p.dot(c.in), 0.0f, 1e-5f);
        EXPECT_NEAR(p.length(), 1.0f, 1e-6f);
    }
}

TEST(vect, CrossAndDotUseXyzOnly)
{
    const vect x(1, 0, 0, 5), y(0, 1, 0, 7);
    EXPECT_TRUE(vectNear(x.cross(y), vect(0, 0, 1, 0)));
    EXPECT_EQ(x.dot(y), 0.0f);
    // 4 + 10 + 18 = 32; the w values of 100 add nothing.
    EXPECT_EQ(vect(1, 2, 3, 100).dot(vect(4, 5, 6, 100)), 32.0f);
}
