#pragma once

#include "corvane/platform/core/vect.h"

namespace vesk {

// A 4x4 float matrix in column-major order: element (row r, column c) is at
// index 4c + r and the translation sits in elements 12, 13 and 14. Vectors
// are columns, so A.mul44(B) applies B first. Aligned so that the render
// device's SIMD paths can take it as it is.
class alignas(16) matrix
{
public:
    float m[16];

    // The identity.
    matrix();
    explicit matrix(const float* values);

    float& operator[](unsigned i) { return m[i]; }
    float operator[](unsigned i) const { return m[i]; }

    vect getColumn(unsigned c) const { return vect(m[4 * c], m[4 * c + 1], m[4 * c + 2], m[4 * c + 3]); }
    void setColumn(unsigned c, const vect& v);
    // The full product this x v.
    vect operator*(const vect& v) const;

    // The 3x3 rotation about axis 0 (X), 1 (Y) or 2 (Z) into the upper-left
    // block; the fourth row and column stay; another axis changes nothing.
    void setRotation(float degrees, unsigned axis);
    // this = this x R.
    void rotate(float degrees, unsigned axis);
    void rotate(float degrees, const vect& axis);

    matrix mul44(const matrix& b) const;

    // Whether every element is a finite number.
    bool isFinite() const;
    // Whether the upper-left 3x3 turns space inside out: its determinant is
    // negative, as with an odd count of mirrored axes. A degenerate or
    // non-finite one does not.
    bool mirrors() const;

    // The general inverse. False, with the matrix unchanged, when the
    // determinant is exactly 0.
    bool invert();
    // The inverse of orthogonal, possibly scaled axes with a translation and
    // a fourth row (0, 0, 0, w); zero axes give zero rows.
    void invertAffine();

    // The angle in radians, in (0, 2 pi], by which the matrix turns about
    // coordinate axis 0, 1 or 2.
    float getRotationAboutAxis(unsigned axis) const;
    // The angles about X, Y and Z in radians for the rotation order Y, X, Z.
    void getEulerAnglesYXZ(float& x, float& y, float& z) const;
};

static_assert(sizeof(matrix) == 64, "a matrix is exactly sixteen floats");

} // namespace vesk
