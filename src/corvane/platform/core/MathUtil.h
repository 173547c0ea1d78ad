#pragma once

#include <limits>

namespace vesk {

class MathUtil
{
public:
    // The start value of every minimum and maximum search; a constant, so
    // other statics can read it during their own initialisation.
    static constexpr float Infinityf = std::numeric_limits<float>::infinity();
    // π, in double for arithmetic in double (data the tools generate) and
    // in float for the rest; every angle conversion derives from it.
    static constexpr double sPiDouble = 3.14159265358979323846;
    static constexpr float sPi = float(sPiDouble);
    static constexpr float sDegreesToRadians = sPi / 180.0f;
    static constexpr float sRadiansToDegrees = 180.0f / sPi;

    // x moved one away from zero when its fraction is at least one half, so
    // that truncating the result rounds half away from zero.
    static float round(float x);
};

} // namespace vesk
