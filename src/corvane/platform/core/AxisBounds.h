#pragma once

#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"

namespace vesk {

// An axis-aligned box. A new box is the zero box at the origin; `empty`
// gives the start of a search (min +infinity, max -infinity).
class AxisBounds
{
public:
    float min[3] = {0.0f, 0.0f, 0.0f};
    float max[3] = {0.0f, 0.0f, 0.0f};

    static AxisBounds empty();

    void enlarge(const AxisBounds& other);
    void enlarge(const vect& point);
    // Corner k takes x from max when bit 0 of k is set, y by bit 1, z by bit 2; w = 1.
    vect getCorner(unsigned k) const;
    // The least and greatest dot product of the eight corners with the direction.
    void getExtents(const vect& direction, float& low, float& high) const;
};

// The box around the eight corners transformed as points, without a
// perspective divide.
AxisBounds operator*(const matrix& m, const AxisBounds& bounds);

} // namespace vesk
