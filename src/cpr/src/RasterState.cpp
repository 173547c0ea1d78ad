#include "cpr/src/RasterState.h"

#include <cstring>

namespace cpr {

namespace {

// Sign, exponent and the top four mantissa bits of a float: bits 19-31.
RasterState::Key offsetBits(float offset)
{
    uint32_t pattern;
    std::memcpy(&pattern, &offset, sizeof(pattern));
    return pattern >> 19;
}

} // namespace

RasterState::Key RasterState::pack(const RasterStateDesc& desc)
{
    return Key(desc.fillMode) << KEY_FILL_MODE | Key(desc.polyWinding) << KEY_POLY_WINDING |
        Key(desc.cullBackFaces != 0) << KEY_CULL_BACK_FACES | Key(desc.scissorEnable != 0) << KEY_SCISSOR_ENABLE |
        Key(desc.multisampleEnable != 0) << KEY_MULTISAMPLE_ENABLE |
        offsetBits(desc.depthOffset) << KEY_DEPTH_OFFSET | offsetBits(desc.depthSlopeOffset) << KEY_DEPTH_SLOPE_OFFSET;
}

} // namespace cpr
