/*
 * Checks AxisBounds. A default box is the point at the origin, and empty() is an inverted infinite
 * box that any enlarge replaces. getExtents gives the lowest and highest dot product of the box
 * with a direction. Multiplying by a matrix gives the box around the transformed box, ignoring w.
 * The boundsNear helper flattens min and max into six floats and compares them to 1e-5.
 */
#include <gtest/gtest.h>

#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/MathUtil.h"
#include "support/MathExpect.h"

using corvane_test::floatsNear;
using vesk::AxisBounds;
using vesk::MathUtil;
using vesk::matrix;
using vesk::vect;

namespace {

AxisBounds box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    AxisBounds b;
    b.min[0] = x0, b.min[1] = y0, b.min[2] = z0;
    b.max[0] = x1, b.max[1] = y1, b.max[2] = z1;
    return b;
}

::testing::AssertionResult boundsNear(const AxisBounds& actual, const AxisBounds& expected)
{
    const float a[6] = {actual.min[0], actual.min[1], actual.min[2], actual.max[0], actual.max[1], actual.max[2]};
    const float e[6] = {expected.min[0], expected.min[1], expected.min[2],
                        expected.max[0], expected.max[1], expected.max[2]};
    return floatsNear(a, e, 6, 1e-5f);
}

} // namespace

TEST(AxisBounds, NewBoxIsTheZeroBoxAndEmptyIsInfinite)
{
    EXPECT_TRUE(boundsNear(AxisBounds(), box(0, 0, 0, 0, 0, 0)));
    const AxisBounds empty = AxisBounds::empty();
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(empty.min[i], MathUtil::Infinityf);
        EXPECT_EQ(empty.max[i], -MathUtil::Infinityf);
    }
}

TEST(AxisBounds, Enlarge)
{
    // The default box is a real point at 0 rather than an empty box, so enlarging it by 1..2 gives
    // 0..2.
    const struct { AxisBounds a, b, out; } cases[] = {
        {box(0, 0, 0, 1, 1, 1), box(-1, 0.5f, 2, 0.5f, 3, 4), box(-1, 0, 0, 1, 3, 4)},
        {AxisBounds::empty(), box(1, 2, 3, 4, 5, 6), box(1, 2, 3, 4, 5, 6)},
        {box(1, 2, 3, 4, 5, 6), AxisBounds::empty(), box(1, 2, 3, 4, 5, 6)},
        {AxisBounds(), box(1, 1, 1, 2, 2, 2), box(0, 0, 0, 2, 2, 2)},
    };
    for (const auto& c : cases) {
        AxisBounds grown = c.a;
        grown.enlarge(c.b);
        EXPECT_TRUE(boundsNear(grown, c.out));
    }
}

TEST(AxisBounds, GetExtents)
{
    // The direction is not normalised and its w is ignored. Against x -1..3, y 0..2, direction (1,
    // 1, 0) gives -1 + 0 = -1 and 3 + 2 = 5, and (0, 0, 2) on z 0..4 gives 0..8.
    const struct { vect direction; float low, high; } cases[] = {
        {vect(1, 1, 0), -1, 5}, {vect(-1, 0, 0), -3, 1}, {vect(0, 0, 2), 0, 8}, {vect(0, 0, 0, 9), 0, 0},
    };
    const AxisBounds b = box(-1, 0, 0, 3, 2, 4);
    for (const auto& c : cases) {
        // Both start at 99 so that a call leaving either unset fails.
        float low = 99, high = 99;
        b.getExtents(c.direction, low, high);
        EXPECT_FLOAT_EQ(low, c.low);
        EXPECT_FLOAT_EQ(high, c.high);
    }
}

TEST(AxisBounds, TransformByMatrix)
{
    matrix moveAndTurn;
    moveAndTurn.setColumn(3, vect(10, 0, 0, 1));
    // Turned 90 degrees about axis 2, then moved 10 on X, the box x 0..1, y 0..2 becomes x 8..10,
    // y 0..1.
    moveAndTurn.rotate(90.0f, 2u);
    matrix perspectiveRow;
    perspectiveRow[3] = 1.0f;  // w is ignored: no divide
    const struct { matrix m; AxisBounds in, out; } cases[] = {
        {matrix(), box(1, 2, 3, 4, 5, 6), box(1, 2, 3, 4, 5, 6)},
        {moveAndTurn, box(0, 0, 0, 1, 2, 3), box(8, 0, 0, 10, 1, 3)},
        {perspectiveRow, box(-1, -1, -1, 1, 1, 1), box(-1, -1, -1, 1, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(boundsNear(c.m * c.in, c.out));
}
