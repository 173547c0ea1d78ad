#pragma once

#include <cstdint>

namespace cpr {

enum BlendFactor : uint8_t {
    BLEND_ZERO,
    BLEND_ONE,
    BLEND_SRC_COLOR,
    BLEND_INV_SRC_COLOR,
    BLEND_DST_COLOR,
    BLEND_INV_DST_COLOR,
    BLEND_SRC_ALPHA,
    BLEND_INV_SRC_ALPHA,
    BLEND_SRC_ALPHA_SAT,
    BLEND_DST_ALPHA,
    BLEND_INV_DST_ALPHA,
    BLEND_CONSTANT_COLOR,
    BLEND_INV_CONSTANT_COLOR,
    BLEND_CONSTANT_ALPHA,
    BLEND_INV_CONSTANT_ALPHA,
    BLEND_FACTOR_COUNT
};

enum BlendOp : uint8_t {
    BLEND_OP_ADD,
    BLEND_OP_SUBTRACT,
    BLEND_OP_REV_SUBTRACT,
    BLEND_OP_MIN,
    BLEND_OP_MAX,
    BLEND_OP_COUNT
};

// Blending, colour write mask and alpha to coverage; the defaults write
// every channel unblended.
struct BlendStateDesc
{
    // Reports the first invalid field when report is on.
    bool valid(bool report) const;

    uint8_t blendEnable = false;
    uint8_t srcColor = BLEND_ONE;
    uint8_t dstColor = BLEND_ZERO;
    uint8_t srcAlpha = BLEND_ONE;
    uint8_t dstAlpha = BLEND_ZERO;
    uint8_t blendOpColor = BLEND_OP_ADD;
    uint8_t blendOpAlpha = BLEND_OP_ADD;
    uint8_t writeMask = 0x0F; // bit 0 red, 1 green, 2 blue, 3 alpha
    uint8_t alphaToCoverage = false;
};

} // namespace cpr
