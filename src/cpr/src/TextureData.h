#pragma once

#include <cstdint>

namespace cpr {

// The most mip levels a texture has: a full chain of 16384 pixels.
constexpr int TEXTURE_MAX_MIP_LEVELS = 15;

// The initial texels of one 2D or 3D image, or of one cube face, per mip
// level, level 0 first. Each level's pointer must cover its rows at its row
// pitch (for a compressed format, its 4 x 4 blocks); the slices of a 3D level
// follow each other tightly. Pitches below the tight ones are raised to them
// at creation, so 0 means tightly packed.
struct TextureData
{
    // Without level 0 the texture starts without data and is valid;
    // otherwise every level below mipLevels needs data. Reports the first
    // problem when report is on.
    bool valid(uint32_t mipLevels, bool report) const;

    const void* levels[TEXTURE_MAX_MIP_LEVELS] = {};
    uint32_t rowPitch[TEXTURE_MAX_MIP_LEVELS] = {};   // bytes from one row to the next
    uint32_t slicePitch[TEXTURE_MAX_MIP_LEVELS] = {}; // bytes from one slice to the next
};

} // namespace cpr
