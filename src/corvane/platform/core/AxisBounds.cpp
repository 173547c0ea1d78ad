/*
 * Axis-aligned box bounds kept as separate min and max arrays per axis. They grow one point or box
 * at a time, and a transformed box is rebuilt from its eight corners.
 */
#include "corvane/platform/core/AxisBounds.h"

#include <algorithm>

#include "corvane/platform/core/MathUtil.h"

namespace vesk {

namespace {

constexpr unsigned kCornerCount = 8;

} // namespace

AxisBounds AxisBounds::empty()
{
    AxisBounds bounds;
    // Min above max on every axis, so the first point enlarged into the box sets both ends to that
    // point.
    std::fill(bounds.min, bounds.min + 3, MathUtil::Infinityf);
    std::fill(bounds.max, bounds.max + 3, -MathUtil::Infinityf);
    return bounds;
}

void AxisBounds::enlarge(const AxisBounds& other)
{
    for (unsigned i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], other.min[i]);
        max[i] = std::max(max[i], other.max[i]);
    }
}

void AxisBounds::enlarge(const vect& point)
{
    const float p[3] = {point.x, point.y, point.z};
    for (unsigned i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], p[i]);
        max[i] = std::max(max[i], p[i]);
    }
}

vect AxisBounds::getCorner(unsigned k) const
{
    // Bits 1, 2 and 4 of k pick max over min for X, Y and Z. For example, k = 5 gives (max X, min
    // Y, max Z).
    return vect(k & 1 ? max[0] : min[0], k & 2 ? max[1] : min[1], k & 4 ? max[2] : min[2], 1.0f);
}

void AxisBounds::getExtents(const vect& direction, float& low, float& high) const
{
    low = MathUtil::Infinityf;
    high = -MathUtil::Infinityf;
    for (unsigned k = 0; k < kCornerCount; ++k) {
        const float d = getCorner(k).dot(direction);
        low = std::min(low, d);
        high = std::max(high, d);
    }
}

// The result holds all eight transformed corners, so under a rotation it can be larger than the
// tight bounds of the contents.
AxisBounds operator*(const matrix& m, const AxisBounds& bounds)
{
    AxisBounds out = AxisBounds::empty();
    for (unsigned k = 0; k < kCornerCount; ++k)
        out.enlarge(m * bounds.getCorner(k));
    return out;
}

} // namespace vesk
