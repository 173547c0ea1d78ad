#pragma once

#include <cstdint>

#include "cpr/src/PixelFormat.h"
#include "cpr/src/SamplerDesc.h"

namespace cpr {

struct TextureData;

enum TextureType : uint8_t { TEXTURE_2D, TEXTURE_3D, TEXTURE_CUBE, TEXTURE_TYPE_COUNT };

// A texture: by default a 1 x 1 BGRA8 2D image with one level, linear
// filtering and repeat wrapping.
struct TextureDesc
{
    // Checks against the device's capabilities, the sampler last; reports
    // the first problem when report is on.
    bool valid(bool report) const;
    // Raises each level's pitches to at least the tight ones.
    void determinePitches(TextureData& data) const;
    // A level's width, height or depth: halved per level, never below 1.
    static uint32_t mipSize(uint32_t size, uint32_t level);
    // Bits per pixel; 0 for a value that is no format.
    static uint32_t getPixelFormatBitSize(uint32_t format);
    // The bytes of every level of every face or slice, tightly packed: what
    // the driver keeps for the texture.
    uint64_t bytes() const;

    uint16_t width = 1;
    uint16_t height = 1;
    uint16_t depth = 1; // slices of a TEXTURE_3D; ignored otherwise
    uint8_t mipLevels = 1; // 1-15
    uint8_t type = TEXTURE_2D;
    uint8_t format = PIXEL_FORMAT_BGRA8;
    uint8_t renderTarget = false; // may be attached to a frame buffer
    // Validated only: the device has no operation that generates mip levels.
    uint8_t generateMipmaps = false;
    uint8_t sRGB = false; // texels are sRGB-encoded; sampling decodes them
    SamplerDesc sampler;
};

} // namespace cpr
