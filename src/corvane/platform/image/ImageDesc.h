#pragma once

#include <cstdint>

namespace vesk {

// What an image is made of: size, faces, level count and pixel format.
struct ImageDesc
{
    uint32_t width = 1;
    uint32_t height = 1;
    // Slices; above 1 for a volume image.
    uint32_t depth = 1;
    // 1, or 6 for a cube image (+X, -X, +Y, -Y, +Z, -Z).
    uint16_t faces = 1;
    // Asking: 1 for one level, anything else for the full chain.
    // Held: the number of levels the image has.
    uint8_t mipLevels = 1;
    // A cpr::PixelFormat value.
    uint8_t format = 0;

    ImageDesc() = default;
    ImageDesc(uint32_t width, uint32_t height, uint8_t format, uint8_t mipLevels = 1, uint16_t faces = 1,
              uint32_t depth = 1)
        : width(width), height(height), depth(depth), faces(faces), mipLevels(mipLevels), format(format)
    {
    }
};

} // namespace vesk
