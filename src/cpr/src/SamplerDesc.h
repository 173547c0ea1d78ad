#pragma once

#include <cfloat>
#include <cstdint>

namespace cpr {

enum Filter : uint8_t { FILTER_POINT, FILTER_LINEAR, FILTER_COUNT };

// Per texture axis. WRAP_MIRROR_ONCE mirrors once, then clamps to the edge.
enum WrapMode : uint8_t { WRAP_CLAMP, WRAP_REPEAT, WRAP_MIRROR, WRAP_MIRROR_ONCE, WRAP_MODE_COUNT };

// How a texture is sampled; part of its description.
struct SamplerDesc
{
    static constexpr int sMaxAnisotropy = 16;

    // Reports the first problem when report is on.
    bool valid(bool report) const;

    uint8_t minifyFilter = FILTER_LINEAR;
    uint8_t magnifyFilter = FILTER_LINEAR;
    uint8_t mipFilter = FILTER_LINEAR; // between mip levels
    uint8_t wrap[3] = {WRAP_REPEAT, WRAP_REPEAT, WRAP_REPEAT}; // u, v, w
    uint8_t anisotropy = 1; // 1-16
    // Sampled as a shadow map: the reference is compared LESS_EQUAL.
    uint8_t depthCompare = false;
    float lodBias = 0.0f;
    float lodMin = -FLT_MAX;
    float lodMax = FLT_MAX;
};

} // namespace cpr
