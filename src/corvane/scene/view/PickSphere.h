#pragma once

#include "corvane/platform/core/vect.h"

namespace vesk {

// How objects without a surface (cameras, lights) are picked: as a small
// sphere about their local origin whose radius grows with the distance of
// the ray's origin, so that it keeps its size on screen. The kinds add their
// own conditions (which way the ray heads, a ray starting at the object).
class PickSphere
{
public:
    // Radius per unit of distance between the ray origin and the object.
    static constexpr float sRadiusScale = 0.028f;

    // True when the ray (local space) passes within the sphere; distance
    // then takes the ray parameter of its closest approach to the origin,
    // so a pick compares with the surfaces the same ray meets.
    static bool hit(const vect& origin, const vect& direction, float& distance);
};

} // namespace vesk
