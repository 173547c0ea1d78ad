/*
 * Provides fixed tables of bases and panel angles, builds placed matrices from them, and gives
 * gtest predicates over matrices. Each table is a function-local static, built on its first call.
 * `keepsShape` compares the dot products of the basis columns and the determinant, so any turn
 * applied between before and after passes, while a changed scale, shear or mirror fails.
 * `sameBits` compares raw float bits.
 */
#include "support/ScaledBases.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane_test {

namespace {

// Only columns 0 to 2 are set; column 3 keeps what a default matrix holds.
vesk::matrix basisOf(const vesk::vect& x, const vesk::vect& y, const vesk::vect& z)
{
    vesk::matrix basis;
    basis.setColumn(0, x);
    basis.setColumn(1, y);
    basis.setColumn(2, z);
    return basis;
}

double element(const vesk::matrix& m, unsigned row, unsigned column)
{
    // Storage is column-major with four floats per column, so row 1 of column 2 is index 9.
    return m[4 * column + row];
}

// The products of the basis columns, and the determinant.
void shapeOf(const vesk::matrix& m, double products[9], double& determinant)
{
    // products[3a + b] is the dot of columns a and b; it is symmetric, with squared lengths on the
    // diagonal.
    for (unsigned a = 0; a < 3; ++a)
        for (unsigned b = 0; b < 3; ++b) {
            products[3 * a + b] = 0.0;
            for (unsigned r = 0; r < 3; ++r)
                products[3 * a + b] += element(m, r, a) * element(m, r, b);
        }
    determinant = 0.0;
    // This is a cofactor expansion along row 0 with cyclic indices; for diag(1, 2, 3) only c = 0
    // counts, giving 1 × (2 × 3 − 0) = 6.
    for (unsigned c = 0; c < 3; ++c)
        determinant += element(m, 0, c) * (element(m, 1, (c + 1) % 3) * element(m, 2, (c + 2) % 3) -
                                           element(m, 1, (c + 2) % 3) * element(m, 2, (c + 1) % 3));
}

} // namespace

const std::vector<ScaledBasis>& scaledBases()
{
    static const std::vector<ScaledBasis> bases = {
        {"centimetres (0.01)", basisOf(vesk::vect(0.01f, 0, 0), vesk::vect(0, 0.01f, 0), vesk::vect(0, 0, 0.01f))},
        {"100", basisOf(vesk::vect(100, 0, 0), vesk::vect(0, 100, 0), vesk::vect(0, 0, 100))},
        {"(1, 2, 3)", basisOf(vesk::vect(1, 0, 0), vesk::vect(0, 2, 0), vesk::vect(0, 0, 3))},
        {"mirrored on X", basisOf(vesk::vect(-1, 0, 0), vesk::vect(0, 1, 0), vesk::vect(0, 0, 1))},
        {"sheared", basisOf(vesk::vect(2, 0, 0), vesk::vect(0.5f, 1, 0), vesk::vect(-0.25f, 0.75f, 0.5f))},
    };
    return bases;
}

const std::vector<FlatBasis>& flatBases()
{
    using vesk::vect;
    static const std::vector<FlatBasis> bases = {
        {"no X", basisOf(vect(0, 0, 0), vect(0, 2, 0), vect(0, 0, 3)), 2, 0, false},
        {"no X, mirrored on Y", basisOf(vect(0, 0, 0), vect(0, -2, 0), vect(0, 0, 3)), 2, 0, true},
        {"no Y", basisOf(vect(2, 0, 0), vect(0, 0, 0), vect(0, 0, 3)), 2, 0, false},
        {"no Y, mirrored on Z", basisOf(vect(2, 0, 0), vect(0, 0, 0), vect(0, 0, -3)), 2, 0, true},
        {"no Z", basisOf(vect(2, 0, 0), vect(0, 3, 0), vect(0, 0, 0)), 2, 0, false},
        {"Y on X's line", basisOf(vect(2, 0, 0), vect(-3, 0, 0), vect(0, 0, 1)), 2, 0, false},
        {"only X, mirrored", basisOf(vect(-2, 0, 0), vect(0, 0, 0), vect(0, 0, 0)), 1, 0, true},
        {"only Y", basisOf(vect(0, 0, 0), vect(0, 2, 0), vect(0, 0, 0)), 1, 1, false},
        {"only Z", basisOf(vect(0, 0, 0), vect(0, 0, 0), vect(0, 0, 0.5f)), 1, 2, false},
        {"nothing", basisOf(vect(), vect(), vect()), 0, 0, false},
    };
    return bases;
}

const std::vector<PanelTurn>& panelTurns()
{
    static const std::vector<PanelTurn> turns = {
        {"none", {0, 0, 0}},
        {"about every axis", {30, 200, 300}},
        {"next to straight up", {89.9f, 40, 10}},
        {"straight up", {90, 30, 0}},
        {"straight down", {270, 120, 0}},
    };
    return turns;
}

vesk::matrix turnOf(const float degrees[3])
{
    vesk::matrix turn;
    // The order of the calls is what makes the panel's Y, X, Z order.
    turn.rotate(degrees[1], 1);
    turn.rotate(degrees[0], 0);
    turn.rotate(degrees[2], 2);
    return turn;
}

vesk::matrix placedMatrix(const vesk::vect& position, const float degrees[3], const vesk::matrix& basis)
{
    vesk::matrix placed = turnOf(degrees).mul44(basis);
    // Column 3 is written after the product, so the position is neither turned nor scaled, and w
    // is 1.
    placed.setColumn(3, vesk::vect(position.x, position.y, position.z, 1.0f));
    return placed;
}

::testing::AssertionResult keepsShape(const vesk::matrix& before, const vesk::matrix& after, float tolerance)
{
    double was[9], is[9], wasDeterminant, isDeterminant;
    shapeOf(before, was, wasDeterminant);
    shapeOf(after, is, isDeterminant);
    double largest = 0.0;
    for (double product : was)
        largest = std::max(largest, std::fabs(product));
    for (unsigned i = 0; i < 9; ++i)
        if (!(std::fabs(is[i] - was[i]) <= tolerance * largest))
            return ::testing::AssertionFailure()
                   << "product of axes " << i / 3 << " and " << i % 3 << " is " << is[i] << ", was " << was[i];
    // The largest determinant axes of these lengths can have: a flat
    // basis's is 0 but for rounding.
    const double volume = std::sqrt(std::fabs(was[0] * was[4] * was[8]));
    if (!(std::fabs(isDeterminant - wasDeterminant) <= tolerance * volume))
        return ::testing::AssertionFailure() << "determinant is " << isDeterminant << ", was " << wasDeterminant;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameBits(const vesk::matrix& actual, const vesk::matrix& expected, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        if (std::memcmp(&actual.m[i], &expected.m[i], sizeof(float)) != 0)
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual.m[i] << ", was " << expected.m[i];
    return ::testing::AssertionSuccess();
}

} // namespace corvane_test
