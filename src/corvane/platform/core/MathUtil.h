#pragma once

#include <limits>

namespace vesk {

class MathUtil
{
public:
    // The start value of every minimum and maximum search; a constant, so
    // other statics can read it during their own initialisation.
    static constexpr float Infinityf = std::numeric_limits<float>::infinity();
    static constexpr float sDegreesToRadians = 0.017453292f;
    static constexpr float sRadiansToDegrees = 57.295776f;

    // x moved one away from zero when its fraction is at least one half, so
    // that truncating the result rounds half away from zero.
    static float round(float x);
};

} // namespace vesk
