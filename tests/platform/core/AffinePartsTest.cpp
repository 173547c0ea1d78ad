/*
 * Checks that AffineParts splits the 3x3 basis of a matrix into a proper rotation (mRotation) and
 * what is left (mRest). It also checks that withRotation puts any rotation back in front of that
 * rest and copies the translation column and fourth row unchanged. Each case builds a matrix with
 * placedMatrix from kPosition, a turn in degrees and a basis from the support tables. It then
 * reads the parts back, rebuilds the matrix and compares bases through basesNear. A basis holding
 * NaN or infinity must give no rotation and pass through bit for bit.
 */
#include "corvane/platform/core/AffineParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    // A default matrix serves as the identity here. Indices are column-major, so element (r, c)
    // sits at 4 * c + r, and only 0..2, 4..6 and 8..10 are copied. The translation in 12..14 and
    // the fourth row stay at the default.
    matrix basis;
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            basis[4 * c + r] = m[4 * c + r];
    return basis;
}

// Whether two bases agree to the tolerance relative to the second's largest element.
::testing::AssertionResult basesNear(const matrix& actual, const matrix& expected, float tolerance = 1e-6f)
{
    // The bound scales with the expected basis. If an axis is scaled by 1000, the default 1e-6
    // becomes 1e-3 for every element. Since largest starts at 0, an all-zero expected basis allows
    // no difference at all.
    float largest = 0.0f;
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            largest = std::max(largest, std::fabs(expected[4 * c + r]));
    return matrixNear(basisOf(actual), basisOf(expected), tolerance * largest);
}

TEST(AffineParts, TheRotationComesOutOfEveryScaleShearAndMirror)
{
    const float other[3] = {10, 20, 30};
    // Every scale, shear and mirror basis is tried under every turn from the tables.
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
            // Given back its own rotation, withRotation must rebuild m, so rotation times rest
            // equals the original basis.
            EXPECT_TRUE(basesNear(parts.withRotation(parts.mRotation), m));
            matrix frame = turnOf(turn.degrees);
            frame.setColumn(3, kPosition);
            // getFrame is the rotation alone with the original translation, with no scale, shear
            // or mirror.
            EXPECT_TRUE(matrixNear(parts.getFrame(), frame));
            // Another rotation keeps the basis's shape, the translation and
            // the fourth row.
            const matrix turned = parts.withRotation(turnOf(other));
            EXPECT_TRUE(basesNear(turned, placedMatrix(kPosition, other, basis.basis)));
            EXPECT_TRUE(keepsShape(m, turned));
            // Indices 3, 7 and 11 are the fourth row's first three elements, and 12..15 are the
            // translation column. withRotation must copy these exactly, so EXPECT_EQ is used
            // rather than a tolerance.
            for (unsigned i : {3u, 7u, 11u, 12u, 13u, 14u, 15u})
                EXPECT_EQ(turned[i], m[i]) << i;
        }
}

TEST(AffineParts, AMirrorOnAnotherAxisStaysInTheRest)
{
    matrix mirrored;
    // Element 5 is (1, 1), so Y is flipped and doubled before the 25-degree turn about axis 0. The
    // rotation must still be proper, with the mirror kept in mRest.
    mirrored[5] = -2.0f;
    mirrored.rotate(25.0f, 0);
    const AffineParts parts(mirrored);
    ASSERT_TRUE(parts.mHasRotation);
    EXPECT_TRUE(keepsShape(matrix(), parts.mRotation)) << "a proper rotation";
    // mRotation.mul44(mRest) rebuilds the matrix, so the rotation is applied after the rest.
    EXPECT_TRUE(basesNear(parts.mRotation.mul44(parts.mRest), mirrored));
}

TEST(AffineParts, AxesOfNoLengthLeaveTheRotationToTheOthers)
{
    const float other[3] = {10, 20, 30};
    for (const corvane_test::FlatBasis& basis : corvane_test::flatBases())
        for (const corvane_test::PanelTurn& turn : corvane_test::panelTurns()) {
            SCOPED_TRACE(std::string(basis.what) + ", turned " + turn.what);
            const matrix m = placedMatrix(kPosition, turn.degrees, basis.basis);
            const AffineParts parts(m);
            ASSERT_TRUE(parts.mHasRotation);
            EXPECT_TRUE(keepsShape(matrix(), parts.mRotation)) << "a proper rotation";
            EXPECT_TRUE(basesNear(parts.withRotation(parts.mRotation), m));
            // Only a basis with two axes of length and no mirror fixes the rotation to the turn
            // given. In every other case only the rebuild is checked.
            if (basis.axes == 2 && !basis.mirrored) {
                EXPECT_TRUE(matrixNear(parts.mRotation, turnOf(turn.degrees))) << "the turn the part was given";
            }
            // A rotation put in reads back: for a line, one that does not
            // turn about the line's own axis; with no axis, none.
            float put[3] = {other[0], other[1], other[2]};
            if (basis.axes == 1)
                put[basis.line] = 0.0f;
            const matrix turned = parts.withRotation(turnOf(put));
            const AffineParts again(turned);
            // With no axis of length, any rotation rebuilds the basis, and the part must read back
            // the identity.
            EXPECT_TRUE(matrixNear(again.mRotation, basis.axes == 0 ? matrix() : turnOf(put)));
            EXPECT_TRUE(keepsShape(m, turned));
            EXPECT_TRUE(basesNear(again.withRotation(again.mRotation), turned));
        }
}

TEST(AffineParts, ABasisThatIsNotFiniteIsKeptWholeAsTheRest)
{
    const float turn[3] = {0, 90, 0};
    for (const float bad : {corvane_test::sNaN, corvane_test::sInf}) {
        SCOPED_TRACE(bad);
        matrix m;
        // Element 9 is (1, 2) of the basis. A single NaN or infinity there must stop the split.
        m[9] = bad;
        m.setColumn(3, kPosition);
        const AffineParts parts(m);
        EXPECT_FALSE(parts.mHasRotation);
        // Bits are compared because NaN never equals itself, so a near-check could not pass for
        // the rest.
        EXPECT_TRUE(sameBits(parts.mRotation, matrix()));
        EXPECT_TRUE(sameBits(parts.mRest, basisOf(m)));
        matrix frame;
        frame.setColumn(3, kPosition);
        EXPECT_TRUE(sameBits(parts.getFrame(), frame));
        const matrix turned = parts.withRotation(turnOf(turn));
        // withRotation still places the new turn in front of the whole non-finite basis, and the
        // bad element must land where placedMatrix puts it.
        EXPECT_TRUE(sameBits(basisOf(turned), basisOf(placedMatrix(kPosition, turn, basisOf(m)))));
        EXPECT_TRUE(vectNear(turned.getColumn(3), kPosition, 0.0f));
    }
}

} // namespace
