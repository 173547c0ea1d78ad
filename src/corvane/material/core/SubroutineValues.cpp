/*
 * Small helpers that turn field values and mesh bounds into the numbers subroutines send to
 * shaders.
 */
#include "corvane/material/core/SubroutineValues.h"

#include <algorithm>

#include "corvane/material/core/MaterialSubroutine.h"

namespace vesk {

const char* const SubroutineValues::sChannelNames[5] = {"R", "G", "B", "A", nullptr};
const char* const SubroutineValues::sUVSetNames[3] = {"0", "1", nullptr};

bool SubroutineValues::lit(MaterialPass pass)
{
    return pass == PASS_IMAGE_LIGHT || pass == PASS_DIRECT_LIGHT;
}

float SubroutineValues::meshExtent(const AxisBounds& bounds)
{
    return std::max({bounds.max[0] - bounds.min[0], bounds.max[1] - bounds.min[1], bounds.max[2] - bounds.min[2]});
}

void SubroutineValues::oneHot(int channel, float out[4])
{
    std::fill(out, out + 4, 0.0f);
    // Channel 7 clamps to 3, giving (0, 0, 0, 1); channel -2 gives (1, 0, 0, 0).
    out[std::min(std::max(channel, 0), 3)] = 1.0f;
}

void SubroutineValues::scaleBias(float value, bool invert, float out[2])
{
    const float v = MaterialSubroutine::boundFactor(value);
    // With v = 0.3 after bounding, inverting gives (-0.3, 1), which as x * scale + bias maps a map
    // value x to 1 - 0.3x; not inverting gives (0.3, 0).
    out[0] = invert ? -v : v;
    out[1] = invert ? 1.0f : 0.0f;
}

void SubroutineValues::signedTriple(float v, const bool flips[3], float out[3])
{
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = flips[axis] ? -v : v;
}

} // namespace vesk
