#pragma once

#include <array>
#include <cstdint>

namespace vesk {

// Reads one pixel of an uncompressed format into red, green, blue and alpha.
// The function is picked once per image, by format, never per pixel.
// Block-compressed and depth formats have no reader.
struct ImageReader
{
    using Function = void (*)(const void* pixel, float* out);
    // The same over count pixels in a row, four floats each.
    using RowFunction = void (*)(const void* pixels, float* out, uint32_t count);

    // Both null when the format has no reader (or is 25 or more).
    Function convert = nullptr;
    RowFunction convertRow = nullptr;

    ImageReader(uint8_t format, bool sRGB);

    // Indexed by pixel format; the sRGB-aware ones decode red, green and blue
    // to linear (alpha never).
    static const std::array<Function, 26> functions;
    static const std::array<Function, 26> functions_sRGB;
    static const std::array<RowFunction, 26> rowFunctions;
    static const std::array<RowFunction, 26> rowFunctions_sRGB;
    // i / 255 in single precision, the 8-bit readers' lookup.
    static const std::array<float, 256> Int8ToFloat;
};

} // namespace vesk
