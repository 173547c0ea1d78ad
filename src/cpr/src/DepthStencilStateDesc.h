#pragma once

#include <cstdint>

namespace cpr {

enum CompareFunc : uint8_t {
    COMPARE_NEVER,
    COMPARE_LESS,
    COMPARE_LESS_EQUAL,
    COMPARE_GREATER,
    COMPARE_GREATER_EQUAL,
    COMPARE_EQUAL,
    COMPARE_NOT_EQUAL,
    COMPARE_ALWAYS,
    COMPARE_FUNC_COUNT
};

enum StencilOp : uint8_t {
    STENCIL_KEEP,
    STENCIL_ZERO,
    STENCIL_REPLACE,
    STENCIL_INCR_WRAP,
    STENCIL_INCR,
    STENCIL_DECR_WRAP,
    STENCIL_DECR,
    STENCIL_INVERT,
    STENCIL_OP_COUNT
};

// Depth test and write, stencil test, operations and masks. The stencil
// arrays hold the front face, then the back face. The defaults test and
// write depth with LESS and leave the stencil off.
struct DepthStencilStateDesc
{
    // Reports the first invalid field when report is on.
    bool valid(bool report) const;

    uint8_t depthWrite = true;
    uint8_t depthTest = true;
    uint8_t depthTestFunc = COMPARE_LESS;
    uint8_t stencilEnable = false;
    uint8_t stencilFailOp[2] = {STENCIL_KEEP, STENCIL_KEEP};
    uint8_t stencilDepthFailOp[2] = {STENCIL_KEEP, STENCIL_KEEP};
    uint8_t stencilPassOp[2] = {STENCIL_KEEP, STENCIL_KEEP};
    uint8_t stencilFunc[2] = {COMPARE_ALWAYS, COMPARE_ALWAYS};
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
};

} // namespace cpr
