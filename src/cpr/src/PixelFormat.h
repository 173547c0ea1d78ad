#pragma once

#include <cstdint>

namespace cpr {

// The pixel formats shared by device textures and the CPU image model.
// Formats 6-12 are 4 x 4 block-compressed, 21-24 are depth formats.
enum PixelFormat : uint8_t {
    PIXEL_FORMAT_BGRA8,
    PIXEL_FORMAT_RGBA16,
    PIXEL_FORMAT_RGBAF16,
    PIXEL_FORMAT_RGBAF32,
    PIXEL_FORMAT_RGB5_A1,
    PIXEL_FORMAT_RGB10_A2,
    PIXEL_FORMAT_BC1,
    PIXEL_FORMAT_BC2,
    PIXEL_FORMAT_BC3,
    PIXEL_FORMAT_BC4,
    PIXEL_FORMAT_BC5,
    PIXEL_FORMAT_BC6H,
    PIXEL_FORMAT_BC7,
    PIXEL_FORMAT_R8,
    PIXEL_FORMAT_R16,
    PIXEL_FORMAT_RG8,
    PIXEL_FORMAT_RF16,
    PIXEL_FORMAT_RGF16,
    PIXEL_FORMAT_RF32,
    PIXEL_FORMAT_RGF32,
    PIXEL_FORMAT_R11G11B10F,
    PIXEL_FORMAT_DEPTH16,
    PIXEL_FORMAT_DEPTH24,
    PIXEL_FORMAT_DEPTH32,
    PIXEL_FORMAT_DEPTH24_STENCIL8,
    PIXEL_FORMAT_COUNT
};

// Bits per pixel of each format; block formats count their average.
inline constexpr uint8_t PixelFormatSizes[PIXEL_FORMAT_COUNT] = {
    32, 64, 64, 128, 16, 32, 4, 8, 8, 4, 8, 8, 8, 8, 16, 16, 16, 32, 32, 64, 32, 16, 32, 32, 32,
};

// Enumerator names without the prefix, for tools and messages.
inline constexpr const char* PixelFormatNames[PIXEL_FORMAT_COUNT] = {
    "BGRA8", "RGBA16", "RGBAF16", "RGBAF32", "RGB5_A1", "RGB10_A2", "BC1", "BC2", "BC3", "BC4", "BC5",
    "BC6H", "BC7", "R8", "R16", "RG8", "RF16", "RGF16", "RF32", "RGF32", "R11G11B10F", "DEPTH16",
    "DEPTH24", "DEPTH32", "DEPTH24_STENCIL8",
};

constexpr bool isCompressedFormat(PixelFormat format)
{
    return format >= PIXEL_FORMAT_BC1 && format <= PIXEL_FORMAT_BC7;
}

constexpr bool isDepthFormat(PixelFormat format)
{
    return format >= PIXEL_FORMAT_DEPTH16 && format <= PIXEL_FORMAT_DEPTH24_STENCIL8;
}

} // namespace cpr
