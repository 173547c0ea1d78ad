/*
 * Length, in-place and copied normalizing, and a perpendicular unit direction, all on x, y, z
 * only.
 */
#include "corvane/platform/core/vect.h"

#include <cmath>

namespace vesk {

float vect::length() const
{
    return std::sqrt(dot(*this));
}

vect vect::getUnit() const
{
    vect unit = *this;
    unit.setUnit();
    return unit;
}

void vect::setUnit()
{
    const float len = length();
    if (len == 0.0f)
        return;
    x /= len;
    y /= len;
    z /= len;
}

vect vect::perpUnit() const
{
    if (x == 0.0f)
        return vect(1.0f, 0.0f, 0.0f);
    if (y == 0.0f)
        return vect(0.0f, 1.0f, 0.0f);
    if (z == 0.0f)
        return vect(0.0f, 0.0f, 1.0f);
    // With x, y, z all nonzero, (1, 1, (-x - y) / z) dots with them to x + y - x - y = 0.
    return vect(1.0f, 1.0f, (-x - y) / z).getUnit();
}

} // namespace vesk
