#pragma once

#include <cstdint>

namespace cpr {

struct BlendStateDesc;

// Issues the GL calls of a blend state; it holds no GL object.
class GLBlendState
{
public:
    bool onCreate() { return true; }
    // The groups of changed key bits, in order: blend switch, factors,
    // equations, colour mask, alpha to coverage.
    void onApply(uint32_t changed, const BlendStateDesc& desc) const;
    static void onSetBlendColor(const float color[4]);
    // glColorMask from the four bits of a write mask.
    static void issueColorMask(uint8_t writeMask);
};

} // namespace cpr
