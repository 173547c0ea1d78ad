/*
 * Stores column-major 4x4 matrices and does their arithmetic: rotations built about a coordinate
 * axis or any axis, products through the render device's SIMD multiply, a general inverse by
 * cofactors and a cheaper one for scaled orthogonal axes. It also reads back a turn about one axis
 * and Y-X-Z Euler angles. Rotations post-multiply, so the new turn applies before the existing
 * transform.
 */
#include "corvane/platform/core/matrix.h"

#include <algorithm>
#include <cmath>

#include "corvane/platform/core/MathUtil.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

constexpr float kTwoPi = 2.0f * MathUtil::sPi;
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The squared length of one axis column, used by invertAffine to undo that axis's scale.
float squaredLength3(const float* column)
{
    return column[0] * column[0] + column[1] * column[1] + column[2] * column[2];
}

} // namespace

matrix::matrix() : matrix(kIdentity)
{
}

matrix::matrix(const float* values)
{
    std::copy(values, values + 16, m);
}

void matrix::setColumn(unsigned c, const vect& v)
{
    m[4 * c] = v.x;
    m[4 * c + 1] = v.y;
    m[4 * c + 2] = v.z;
    m[4 * c + 3] = v.w;
}

vect matrix::operator*(const vect& v) const
{
    return getColumn(0) * v.x + getColumn(1) * v.y + getColumn(2) * v.z + getColumn(3) * v.w;
}

void matrix::setRotation(float degrees, unsigned axis)
{
    if (axis > 2)
        return;
    const float radians = degrees * MathUtil::sDegreesToRadians;
    const float c = std::cos(radians), s = std::sin(radians);
    // The two axes that turn, in the order that makes the rotation right-handed.
    const unsigned a = (axis + 1) % 3, b = (axis + 2) % 3;
    // Resets the 3x3 block to the identity first; only the fourth row and column keep their old
    // values.
    for (unsigned column = 0; column < 3; ++column)
        for (unsigned row = 0; row < 3; ++row)
            m[4 * column + row] = row == column ? 1.0f : 0.0f;
    m[4 * a + a] = c;
    m[4 * a + b] = s;
    m[4 * b + a] = -s;
    m[4 * b + b] = c;
}

void matrix::rotate(float degrees, unsigned axis)
{
    // r starts as the identity, so the rotation carries no translation.
    matrix r;
    r.setRotation(degrees, axis);
    *this = mul44(r);
}

void matrix::rotate(float degrees, const vect& axis)
{
    // The axis is made unit length first, since the columns below hold a rotation only for a unit
    // u.
    const vect u = axis.getUnit();
    const float radians = degrees * MathUtil::sDegreesToRadians;
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    const float columns[16] = {
        u.x * u.x * t + c,       u.x * u.y * t + s * u.z, u.x * u.z * t - s * u.y, 0.0f,
        u.x * u.y * t - s * u.z, u.y * u.y * t + c,       u.y * u.z * t + s * u.x, 0.0f,
        u.x * u.z * t + s * u.y, u.y * u.z * t - s * u.x, u.z * u.z * t + c,       0.0f,
        0.0f,                    0.0f,                    0.0f,                    1.0f,
    };
    *this = mul44(matrix(columns));
}

matrix matrix::mul44(const matrix& b) const
{
    matrix out;
    cpr::Mat::multiplySIMD(m, b.m, out.m);
    return out;
}

bool matrix::isFinite() const
{
    return std::all_of(m, m + 16, [](float value) { return std::isfinite(value); });
}

bool matrix::mirrors() const
{
    // The first column against the cross product of the other two, in
    // double so that a large scale cannot overflow it.
    const double a[3] = {m[0], m[1], m[2]}, b[3] = {m[4], m[5], m[6]}, c[3] = {m[8], m[9], m[10]};
    const double determinant = a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
        a[2] * (b[0] * c[1] - b[1] * c[0]);
    return determinant < 0.0;
}

bool matrix::invert()
{
    // Cofactors from the 2x2 minors of the first two and the last two rows
    // of the array read row by row; the inverse of the transpose is the
    // transpose of the inverse, so the storage order does not matter.
    const float* a = m;
    const float s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3], s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10], c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero is refused; a nearly singular matrix still inverts, with very large
    // elements.
    if (det == 0.0f)
        return false;
    const float cofactors[16] = {
        a[5] * c5 - a[6] * c4 + a[7] * c3,    -a[1] * c5 + a[2] * c4 - a[3] * c3,
        a[13] * s5 - a[14] * s4 + a[15] * s3, -a[9] * s5 + a[10] * s4 - a[11] * s3,
        -a[4] * c5 + a[6] * c2 - a[7] * c1,   a[0] * c5 - a[2] * c2 + a[3] * c1,
        -a[12] * s5 + a[14] * s2 - a[15] * s1, a[8] * s5 - a[10] * s2 + a[11] * s1,
        a[4] * c4 - a[5] * c2 + a[7] * c0,    -a[0] * c4 + a[1] * c2 - a[3] * c0,
        a[12] * s4 - a[13] * s2 + a[15] * s0, -a[8] * s4 + a[9] * s2 - a[11] * s0,
        -a[4] * c3 + a[5] * c1 - a[6] * c0,   a[0] * c3 - a[1] * c1 + a[2] * c0,
        -a[12] * s3 + a[13] * s1 - a[14] * s0, a[8] * s3 - a[9] * s1 + a[10] * s0,
    };
    for (unsigned i = 0; i < 16; ++i)
        m[i] = cofactors[i] / det;
    return true;
}

// Transposes the 3x3 block and divides each row by its axis's squared length. An axis (2, 0, 0)
// has length2 4 and scale 0.25, giving a row (0.5, 0, 0), the inverse of the scale of 2. The
// translation becomes the negated, inverted old one, divided by w.
void matrix::invertAffine()
{
    const matrix old = *this;
    const float w = old.m[15];
    // A w of 0 gives 0 rather than a division by zero, so the translation comes out zero too.
    const float inverseW = w != 0.0f ? 1.0f / w : 0.0f;
    for (unsigned column = 0; column < 3; ++column) {
        const float length2 = squaredLength3(old.m + 4 * column);
        const float scale = length2 != 0.0f ? 1.0f / length2 : 0.0f;
        for (unsigned row = 0; row < 3; ++row)
            m[4 * row + column] = old.m[4 * column + row] * scale;
        m[4 * column + 3] = 0.0f;
    }
    m[15] = inverseW;
    m[12] = m[13] = m[14] = 0.0f;
    // With w 0, only the new 3x3 block turns the old translation.
    const vect rotated = *this * vect(old.m[12], old.m[13], old.m[14], 0.0f);
    m[12] = -rotated.x * inverseW;
    m[13] = -rotated.y * inverseW;
    m[14] = -rotated.z * inverseW;
}

// Projects the image of Y (or of X, for axis 1) onto the plane across the axis and measures it
// against the unturned axis. The sign of the cross product chooses between angle and 2 pi - angle.
// The identity gives 2 pi, not 0; a 90 degree turn about Z makes column 1 (-1, 0, 0), angle pi/2,
// and cross z -1, so pi/2.
float matrix::getRotationAboutAxis(unsigned axis) const
{
    if (axis > 2)
        return kTwoPi;
    const bool aboutY = axis == 1;
    float v[3] = {m[aboutY ? 0 : 4], m[aboutY ? 1 : 5], m[aboutY ? 2 : 6]};
    v[axis] = 0.0f;
    const vect unit = vect(v[0], v[1], v[2]).getUnit();
    const vect reference = aboutY ? vect(1.0f, 0.0f, 0.0f) : vect(0.0f, 1.0f, 0.0f);
    // Rounding can carry the dot product of two unit vectors past 1.
    const float angle = std::acos(std::clamp(unit.dot(reference), -1.0f, 1.0f));
    const vect turn = unit.cross(reference);
    const float s = axis == 0 ? turn.x : axis == 1 ? turn.y : turn.z;
    return s < 0.0f ? angle : kTwoPi - angle;
}

void matrix::getEulerAnglesYXZ(float& x, float& y, float& z) const
{
    // The test uses >= rather than ==, so rounding just past 1 also lands here, where asin would
    // give NaN.
    if (std::fabs(m[9]) >= 1.0f) {
        // Looking straight up or down: Y and Z turn about the same axis, so Y takes it all.
        x = m[9] < 0.0f ? MathUtil::sPi / 2.0f : -MathUtil::sPi / 2.0f;
        y = m[9] < 0.0f ? std::atan2(m[4], m[0]) : std::atan2(-m[4], m[0]);
        z = 0.0f;
        return;
    }
    x = std::asin(-m[9]);
    y = std::atan2(m[8], m[10]);
    z = std::atan2(m[1], m[5]);
}

} // namespace vesk
