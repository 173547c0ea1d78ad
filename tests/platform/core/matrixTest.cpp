/*
 * Checks vesk::matrix, a 4 x 4 float matrix stored column-major so that elements 12 to 14 hold the
 * translation, against hand-worked results. The helpers build a matrix from four columns or from
 * one rotation. generalMatrix gives an invertible matrix with perspective terms. The tests cover
 * the identity default, setRotation and rotate by axis index or vector, the factor order of mul44,
 * full and affine inversion including singular input, reading back an axis angle and YXZ Euler
 * angles, and mirrors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/core/matrix.h"
#include "support/MathExpect.h"

using corvane_test::matrixNear;
using corvane_test::vectNear;
using vesk::matrix;
using vesk::vect;

namespace {

constexpr float kPi = 3.14159265f;

matrix fromColumns(const vect& c0, const vect& c1, const vect& c2, const vect& c3)
{
    matrix out;
    out.setColumn(0, c0);
    out.setColumn(1, c1);
    out.setColumn(2, c2);
    out.setColumn(3, c3);
    return out;
}

matrix rotation(float degrees, unsigned axis)
{
    matrix out;
    out.rotate(degrees, axis);
    return out;
}

// A general matrix with perspective terms, far from singular.
matrix generalMatrix()
{
    return fromColumns(vect(2, 1, 0, 0.5f), vect(-1, 3, 1, 0), vect(0.5f, 0, 4, 1), vect(7, -2, 3, 2));
}

} // namespace

TEST(matrix, DefaultIsIdentityInColumnMajorOrder)
{
    const matrix m;
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    matrix t;
    t.setColumn(3, vect(5, 6, 7, 1));
    // Column 3 adds (5, 6, 7) to a point with w of 1, giving (6, 7, 8).
    EXPECT_TRUE(vectNear(t * vect(1, 1, 1, 1), vect(6, 7, 8, 1)));
}

TEST(matrix, SetRotationFillsTheUpperLeftBlock)
{
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // 0.5 radians in degrees, since setRotation takes degrees while c and s come from radians.
    const float degrees = 0.5f * 57.2957795f;
    // Expected columns for each axis. The sine's sign moves with the axis: about Y, -s sits in
    // column 0's z.
    const struct { unsigned axis; vect c0, c1, c2; } cases[] = {
        {0, vect(1, 0, 0, 9), vect(0, c, s, 9), vect(0, -s, c, 9)},
        {1, vect(c, 0, -s, 9), vect(0, 1, 0, 9), vect(s, 0, c, 9)},
        {2, vect(c, s, 0, 9), vect(-s, c, 0, 9), vect(0, 0, 1, 9)},
    };
    for (const auto& k : cases) {
        // The fourth row and column keep what they held.
        matrix m = fromColumns(vect(5, 5, 5, 9), vect(5, 5, 5, 9), vect(5, 5, 5, 9), vect(8, 8, 8, 8));
        m.setRotation(degrees, k.axis);
        EXPECT_TRUE(matrixNear(m, fromColumns(k.c0, k.c1, k.c2, vect(8, 8, 8, 8)))) << k.axis;
    }
    matrix unchanged = generalMatrix();
    // An axis index of 3 is out of range and leaves the matrix unchanged to the last bit.
    unchanged.setRotation(30.0f, 3);
    EXPECT_TRUE(matrixNear(unchanged, generalMatrix(), 0.0f));
}

TEST(matrix, RotateAboutIndexAndVectorAgree)
{
    // The vectors need not be unit length: 2, 3 and 0.5 give the same turn as the index. Each 90
    // degree turn carries from onto to.
    const struct { unsigned axis; vect vector; vect from; vect to; } cases[] = {
        {2, vect(0, 0, 2), vect(1, 0, 0), vect(0, 1, 0)},
        {0, vect(3, 0, 0), vect(0, 1, 0), vect(0, 0, 1)},
        {1, vect(0, 0.5f, 0), vect(0, 0, 1), vect(1, 0, 0)},
    };
    for (const auto& c : cases) {
        matrix byIndex, byVector;
        byIndex.rotate(90.0f, c.axis);
        byVector.rotate(90.0f, c.vector);
        EXPECT_TRUE(matrixNear(byIndex, byVector)) << c.axis;
        EXPECT_TRUE(vectNear(byIndex * c.from, c.to)) << c.axis;
    }
    matrix keep = generalMatrix();
    // Axis 7 is ignored in the same way as in setRotation.
    keep.rotate(90.0f, 7u);
    EXPECT_TRUE(matrixNear(keep, generalMatrix(), 0.0f));
}

TEST(matrix, RotateAboutAnAxisKeepsItFixed)
{
    const vect axis = vect(1, 2, 3).getUnit();
    matrix m;
    m.rotate(73.0f, axis);
    EXPECT_TRUE(vectNear(m * axis, axis));
    // perpUnit is perpendicular to the axis, so it turns by the full angle, and its dot with its
    // own image is cos 73 degrees.
    EXPECT_NEAR((m * axis.perpUnit()).dot(axis.perpUnit()), std::cos(73.0f * kPi / 180.0f), 1e-5f);
}

TEST(matrix, RotateMultipliesOnTheRight)
{
    // Translate after rotating: the rotation applies to the point first.
    matrix m;
    m.setColumn(3, vect(10, 0, 0, 1));
    m.rotate(90.0f, 2u);
    // m becomes translate * rotate: (1, 0, 0) turns to (0, 1, 0), then moves by 10 in x.
    EXPECT_TRUE(vectNear(m * vect(1, 0, 0, 1), vect(10, 1, 0, 1)));
}

TEST(matrix, Mul44AppliesTheRightFactorFirst)
{
    matrix translate;
    translate.setColumn(3, vect(0, 0, 5, 1));
    const matrix turn = rotation(90.0f, 0);
    // translate * turn: (0, 1, 0) turns about X to (0, 0, 1), then moves 5 in z to (0, 0, 6).
    EXPECT_TRUE(vectNear(translate.mul44(turn) * vect(0, 1, 0, 1), vect(0, 0, 6, 1)));
    // turn * translate: the point moves first to (0, 1, 5), and the turn takes (y, z) to (-z, y),
    // giving (0, -5, 1).
    EXPECT_TRUE(vectNear(turn.mul44(translate) * vect(0, 1, 0, 1), vect(0, -5, 1, 1)));
    const matrix a = generalMatrix();
    EXPECT_TRUE(matrixNear(a.mul44(matrix()), a, 0.0f));
    EXPECT_TRUE(matrixNear(matrix().mul44(a), a, 0.0f));
}

TEST(matrix, InvertGivesTheInverse)
{
    // The cases are a general matrix, a pure rotation, and a scale with a translation.
    const matrix cases[] = {generalMatrix(), rotation(33.0f, 1), fromColumns(vect(2, 0, 0, 0), vect(0, 4, 0, 0),
                                                                             vect(0, 0, 8, 0), vect(1, 2, 3, 1))};
    for (const matrix& original : cases) {
        matrix inverse = original;
        ASSERT_TRUE(inverse.invert());
        // The product must be the identity in both orders.
        EXPECT_TRUE(matrixNear(original.mul44(inverse), matrix(), 1e-5f));
        EXPECT_TRUE(matrixNear(inverse.mul44(original), matrix(), 1e-5f));
    }
}

TEST(matrix, SingularInvertFailsAndLeavesTheMatrixAlone)
{
    // In the third case column 1 is twice column 0, and the second case is all zeros.
    const matrix cases[] = {
        // Rows 0 and 2 equal.
        fromColumns(vect(1, 5, 1, 0), vect(2, 6, 2, 0), vect(3, 7, 3, 0), vect(4, 8, 4, 1)),
        fromColumns(vect(), vect(), vect(), vect()),
        fromColumns(vect(1, 2, 3, 4), vect(2, 4, 6, 8), vect(0, 1, 0, 0), vect(0, 0, 1, 0)),
    };
    for (const matrix& original : cases) {
        matrix m = original;
        EXPECT_FALSE(m.invert());
        // A failed invert leaves every element exactly as it was.
        EXPECT_TRUE(matrixNear(m, original, 0.0f));
    }
}

TEST(matrix, InvertAffine)
{
    // The cases are two composed rotations, a rotation with scales 2, 3 and 0.5 plus a
    // translation, and one with 2 in the corner element.
    const struct { matrix m; } cases[] = {
        {rotation(40.0f, 1).mul44(rotation(-25.0f, 0))},
        {fromColumns(vect(0, 2, 0, 0), vect(-3, 0, 0, 0), vect(0, 0, 0.5f, 0), vect(4, -5, 6, 1))},
        {fromColumns(vect(0, 0, 2, 0), vect(0, 2, 0, 0), vect(-2, 0, 0, 0), vect(1, 2, 3, 2))},
    };
    for (const auto& c : cases) {
        matrix inverse = c.m;
        inverse.invertAffine();
        EXPECT_TRUE(matrixNear(inverse.mul44(c.m), matrix(), 1e-5f));
    }
}

TEST(matrix, InvertAffineOfZeroAxesAndZeroW)
{
    matrix m = fromColumns(vect(2, 0, 0, 0), vect(), vect(0, 0, 4, 0), vect(1, 1, 1, 0));
    m.invertAffine();
    // Zero axis columns stay zero rather than dividing by zero, and scales 2 and 4 become 0.5 and
    // 0.25. With w of 0 the whole last column comes out zero.
    const matrix expected = fromColumns(vect(0.5f, 0, 0, 0), vect(), vect(0, 0, 0.25f, 0), vect());
    EXPECT_TRUE(matrixNear(m, expected, 0.0f));
}

TEST(matrix, GetRotationAboutAxis)
{
    // Angles are in radians within (0, 2pi]: no turn gives 2pi rather than 0, and a negative turn
    // gives 2pi minus its size.
    const float twoPi = 6.2831855f;
    const struct { matrix m; unsigned axis; float radians; } cases[] = {
        {matrix(), 0, twoPi},
        {matrix(), 1, twoPi},
        {matrix(), 2, twoPi},
        {rotation(90.0f, 1), 1, kPi / 2},       // X turned to -Z
        {rotation(-90.0f, 1), 1, 3 * kPi / 2},  // X turned to +Z
        {rotation(30.0f, 2), 2, kPi / 6},
        {rotation(-30.0f, 2), 2, twoPi - kPi / 6},
        {rotation(60.0f, 0), 0, kPi / 3},
        {rotation(-60.0f, 0), 0, 5 * kPi / 3},
        {rotation(180.0f, 1), 1, kPi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.m.getRotationAboutAxis(c.axis), c.radians, 2e-4f) << c.axis << " " << c.radians;
}

TEST(matrix, GetRotationAboutAxisIsNeverNaN)
{
    for (unsigned axis = 0; axis < 3; ++axis) {
        // Tiny angles and whole turns on both sides must still give a value in [0, 2pi]. A NaN
        // fails both comparisons.
        for (float degrees : {1e-6f, 1e-3f, 0.01f, 359.999f, 360.0f, 720.0f, -1e-5f}) {
            const float r = rotation(degrees, axis).getRotationAboutAxis(axis);
            EXPECT_TRUE(r >= 0.0f && r <= 6.2831855f) << axis << " " << degrees << " gives " << r;
        }
    }
}

TEST(matrix, EulerAnglesYXZ)
{
    const struct { float y, x, z; } cases[] = {
        {0, 0, 0}, {30, 20, 10}, {-45, 60, -120}, {170, -80, 45}, {-100, 5, 179},
    };
    for (const auto& c : cases) {
        matrix m;
        // rotate multiplies on the right, so m is Ry * Rx * Rz, the YXZ order read back below in
        // radians.
        m.rotate(c.y, 1u);
        m.rotate(c.x, 0u);
        m.rotate(c.z, 2u);
        float x = 9, y = 9, z = 9;
        m.getEulerAnglesYXZ(x, y, z);
        const float toRadians = kPi / 180.0f;
        EXPECT_NEAR(x, c.x * toRadians, 1e-4f) << c.y << " " << c.x << " " << c.z;
        EXPECT_NEAR(y, c.y * toRadians, 1e-4f) << c.y << " " << c.x << " " << c.z;
        EXPECT_NEAR(z, c.z * toRadians, 1e-4f) << c.y << " " << c.x << " " << c.z;
    }
}

TEST(matrix, EulerAnglesYXZLookingStraightUpOrDown)
{
    // m[9] of -1 or +1, even slightly beyond, is the straight-up or straight-down case. x must be
    // pi/2 or -pi/2 and z exactly 0. The expected y is atan2(m4, m0) for -1 and atan2(-m4, m0) for
    // +1.
    const struct { float m9, m4, m0; float x, y; } cases[] = {
        {-1.0f, 0.5f, 0.5f, kPi / 2, kPi / 4},
        {-1.0000001f, 1.0f, 0.0f, kPi / 2, kPi / 2},
        {1.0f, 0.5f, 0.5f, -kPi / 2, -kPi / 4},
        {1.0000001f, -1.0f, 0.0f, -kPi / 2, kPi / 2},
    };
    for (const auto& c : cases) {
        matrix m;
        m[9] = c.m9;
        m[4] = c.m4;
        m[0] = c.m0;
        float x = 9, y = 9, z = 9;
        m.getEulerAnglesYXZ(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-6f) << c.m9;
        EXPECT_NEAR(y, c.y, 1e-6f) << c.m9;
        EXPECT_EQ(z, 0.0f) << c.m9;
    }
}

TEST(matrix, MirrorsWithAnOddCountOfMirroredAxes)
{
    const struct {
        const char* name;
        matrix m;
        bool mirrors;
    } cases[] = {
        {"identity", matrix(), false},
        {"turned", rotation(130.0f, 1).mul44(rotation(-40.0f, 0)), false},
        {"X mirrored", fromColumns(vect(-1, 0, 0, 0), vect(0, 1, 0, 0), vect(0, 0, 1, 0), vect(5, 6, 7, 1)), true},
        {"X and Y mirrored", fromColumns(vect(-1, 0, 0, 0), vect(0, -1, 0, 0), vect(0, 0, 1, 0), vect(0, 0, 0, 1)),
         false},
        {"all three mirrored", fromColumns(vect(-2, 0, 0, 0), vect(0, -3, 0, 0), vect(0, 0, -4, 0), vect(0, 0, 0, 1)),
         true},
        {"a turned mirror", rotation(75.0f, 2).mul44(fromColumns(vect(1, 0, 0, 0), vect(0, 1, 0, 0),
                                                                 vect(0, 0, -0.5f, 0), vect(0, 0, 0, 1))),
         true},
        {"sheared and mirrored", fromColumns(vect(1, 2, 0, 0), vect(0, 1, 0, 0), vect(3, 0, -1, 0), vect(0, 0, 0, 1)),
         true},
        // Beyond the float range when multiplied out in floats.
        {"huge and mirrored",
         fromColumns(vect(-1e20f, 0, 0, 0), vect(0, 1e20f, 0, 0), vect(0, 0, 1e20f, 0), vect(0, 0, 0, 1)), true},
        {"flattened", fromColumns(vect(-1, 0, 0, 0), vect(0, 1, 0, 0), vect(0, 0, 0, 0), vect(0, 0, 0, 1)), false},
        {"not a number", fromColumns(vect(NAN, 0, 0, 0), vect(0, 1, 0, 0), vect(0, 0, -1, 0), vect(0, 0, 0, 1)),
         false},
        // The translation and the fourth row do not count.
        {"negative w", fromColumns(vect(1, 0, 0, 0), vect(0, 1, 0, 0), vect(0, 0, 1, 0), vect(-1, -1, -1, -1)),
         false},
    };
    // Mirroring means a negative determinant of the upper-left 3 x 3 block. The sheared case gives
    // -1, and the huge case -1e60, which floats cannot hold, must still come out negative. A zero
    // determinant or a NaN counts as not mirrored.
    for (const auto& test : cases)
        EXPECT_EQ(test.m.mirrors(), test.mirrors) << test.name;
}
