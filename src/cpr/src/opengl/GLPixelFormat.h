#pragma once

#include <cstdint>

#include "cpr/src/PixelFormat.h"

namespace cpr {

// How GL stores and transfers one pixel format: the storage format of
// textures and render buffers, the sRGB storage (0 where the format has
// none), and the format and type of uncompressed pixels in memory, used for
// uploads and read-back (0 for compressed formats).
struct GLPixelFormat
{
    uint32_t internalFormat;
    uint32_t sRGBInternalFormat;
    uint32_t format;
    uint32_t type;

    static const GLPixelFormat& get(PixelFormat format);
};

} // namespace cpr
