/*
 * Rounds half away from zero, leaving the caller to truncate.
 */
#include "corvane/platform/core/MathUtil.h"

#include <cmath>

namespace vesk {

float MathUtil::round(float x)
{
    if (std::fabs(std::fmod(x, 1.0f)) >= 0.5f)
        return x > 0.0f ? x + 1.0f : x - 1.0f;
    return x;
}

} // namespace vesk
