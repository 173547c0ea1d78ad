#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "corvane/platform/core/matrix.h"

namespace corvane_test {

// What a modelling tool's file gives a part besides its rotation and
// position: a unit scale, a scale per axis, a mirror, a shear.
struct ScaledBasis
{
    const char* what;
    vesk::matrix basis;
};
const std::vector<ScaledBasis>& scaledBases();

// What a file gives a part it hides: a scale of nothing on one axis or
// more, some with a mirror on an axis that keeps a length. axes: how many
// axes with a length, not on one line, the basis has; line: for one, which.
struct FlatBasis
{
    const char* what;
    vesk::matrix basis;
    unsigned axes;
    unsigned line;
    bool mirrored;
};
const std::vector<FlatBasis>& flatBases();

// Angles about X, Y and Z in degrees, as the transform panel holds them
// (the rotation turns about Y, then X, then Z).
struct PanelTurn
{
    const char* what;
    float degrees[3];
};
// Among them the cases next to and at looking straight up and down, where
// Y and Z turn about nearly or exactly one axis.
const std::vector<PanelTurn>& panelTurns();

// The rotation of panel angles.
vesk::matrix turnOf(const float degrees[3]);
// The translation, then the turn, then the basis: where a part stands.
vesk::matrix placedMatrix(const vesk::vect& position, const float degrees[3], const vesk::matrix& basis);

// Whether after's basis keeps before's scale, shear and mirror whatever it
// turned: the same lengths of and angles between its axes (the products
// of the columns) and the same determinant, each to the tolerance relative
// to the largest of its kind (the determinant to the product of the axes'
// lengths, the largest it can be).
::testing::AssertionResult keepsShape(const vesk::matrix& before, const vesk::matrix& after, float tolerance = 1e-5f);
// Whether the first count elements of two matrices are equal bit for bit.
::testing::AssertionResult sameBits(const vesk::matrix& actual, const vesk::matrix& expected, unsigned count = 16);

} // namespace corvane_test
