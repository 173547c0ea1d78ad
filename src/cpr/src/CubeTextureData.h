#pragma once

#include <cstdint>

#include "cpr/src/TextureData.h"

namespace cpr {

// Cube faces are always ordered +X, -X, +Y, -Y, +Z, -Z.
constexpr uint32_t CUBE_FACE_COUNT = 6;

// The initial texels of a cube texture, one image per face.
struct CubeTextureData
{
    // Each face as TextureData::valid; the first invalid face is reported
    // after its own problem.
    bool valid(uint32_t mipLevels, bool report) const;

    TextureData faces[CUBE_FACE_COUNT];
};

} // namespace cpr
