#include "corvane/platform/core/AffineParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/MathExpect.h"
#include "support/ScaledBases.h"

using corvane_test::keepsShape;
using corvane_test::matrixNear;
using corvane_test::placedMatrix;
using corvane_test::sameBits;
using corvane_test::turnOf;
using corvane_test::vectNear;
using vesk::AffineParts;
using vesk::matrix;
using vesk::vect;

namespace {

const vect kPosition(4, -5, 6, 1);

// The 3x3 of a matrix with the identity elsewhere.
matrix basisOf(const matrix& m)
{
    matrix basis;
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            basis[4 * c + r] = m[4 * c + r];
    return basis;
}

// Whether two bases agree to the tolerance relative to the second's largest element.
::testing::AssertionResult basesNear(const matrix& actual, const matrix& expected, float tolerance = 1e-6f)
{
    float largest = 0.0f;
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            largest = std::max(largest, std::fabs(expected[4 * c + r]));
    return matrixNear(basisOf(actual), basisOf(expected), tolerance * largest);
}

TEST(AffineParts, TheRotationComesOutOfEveryScaleShearAndMirror)
{
    const float other[3] = {10, 20, 30};
    for (const corvane_test::ScaledBasis& basis : corvane_test::scaledBases())
        for (const corvane_test::PanelTurn& turn : corvane_test::panelTurns()) {
            SCOPED_TRACE(std::string(basis.what) + ", turned " + turn.what);
            const matrix m = placedMatrix(kPosition, turn.degrees, basis.basis);
            const AffineParts parts(m);
            ASSERT_TRUE(parts.mHasRotation);
            // The turn the part was given, the basis it was given as the rest
            // (a mirror on X stays there), and m back from the two.
            EXPECT_TRUE(matrixNear(parts.mRotation, turnOf(turn.degrees)));
            EXPECT_TRUE(keepsShape(matrix(), parts.mRotation));
            EXPECT_TRUE(basesNear(parts.mRest, basis.basis));
            EXPECT_TRUE(basesNear(parts.withRotation(parts.mRotation), m));
            matrix frame = turnOf(turn.degrees);
            frame.setColumn(3, kPosition);
            EXPECT_TRUE(matrixNear(parts.getFrame(), frame));
            // Another rotation keeps the basis's shape, the translation and
            // the fourth row.
            const matrix turned = parts.withRotation(turnOf(other));
            EXPECT_TRUE(basesNear(turned, placedMatrix(kPosition, other, basis.basis)));
            EXPECT_TRUE(keepsShape(m, turned));
            for (unsigned i : {3u, 7u, 11u, 12u, 13u, 14u, 15u})
                EXPECT_EQ(turned[i], m[i]) << i;
        }
}

TEST(AffineParts, AMirrorOnAnotherAxisStaysInTheRest)
{
    matrix mirrored;
    mirrored[5] = -2.0f;
    mirrored.rotate(25.0f, 0);
    const AffineParts parts(mirrored);
    ASSERT_TRUE(parts.mHasRotation);
    EXPECT_TRUE(keepsShape(matrix(), parts.mRotation)) << "a proper rotation";
    EXPECT_TRUE(basesNear(parts.mRotation.mul44(parts.mRest), mirrored));
}

TEST(AffineParts, ABasisWithoutARotationIsKeptWholeAsTheRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        vect x, y, z;
    } cases[] = {
        {"no X axis", vect(0, 0, 0), vect(0, 1, 0), vect(0, 0, 1)},
        {"Y on X's line", vect(2, 0, 0), vect(-3, 0, 0), vect(0, 0, 1)},
        {"no Y axis", vect(1, 0, 0), vect(0, 0, 0), vect(0, 0, 1)},
        {"nothing", vect(), vect(), vect()},
        {"not a number", vect(nan, 0, 0), vect(0, 1, 0), vect(0, 0, 1)},
    };
    const float turn[3] = {0, 90, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        matrix m;
        m.setColumn(0, c.x);
        m.setColumn(1, c.y);
        m.setColumn(2, c.z);
        m.setColumn(3, kPosition);
        const AffineParts parts(m);
        EXPECT_FALSE(parts.mHasRotation);
        EXPECT_TRUE(sameBits(parts.mRotation, matrix()));
        EXPECT_TRUE(sameBits(parts.mRest, basisOf(m)));
        matrix frame;
        frame.setColumn(3, kPosition);
        EXPECT_TRUE(sameBits(parts.getFrame(), frame));
        const matrix turned = parts.withRotation(turnOf(turn));
        EXPECT_TRUE(sameBits(basisOf(turned), basisOf(placedMatrix(kPosition, turn, basisOf(m)))));
        EXPECT_TRUE(vectNear(turned.getColumn(3), kPosition, 0.0f));
    }
}

} // namespace
