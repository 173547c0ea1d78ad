#pragma once

#include <array>
#include <cstdint>

namespace vesk {

// Writes red, green, blue and alpha as one pixel of an uncompressed format.
// Normalised integers are truncated, not rounded, so a pixel read and
// written unchanged keeps its exact value. Block-compressed and depth formats
// have no writer.
struct ImageWriter
{
    using Function = void (*)(const float* in, void* pixel);
    // The same over count pixels in a row, four floats each.
    using RowFunction = void (*)(const float* in, void* pixels, uint32_t count);

    // Both null when the format has no writer (or is 25 or more).
    Function convert = nullptr;
    RowFunction convertRow = nullptr;

    ImageWriter(uint8_t format, bool sRGB);

    // Indexed by pixel format; the sRGB-aware ones encode red, green and blue
    // from linear before writing (alpha never).
    static const std::array<Function, 26> functions;
    static const std::array<Function, 26> functions_sRGB;
    static const std::array<RowFunction, 26> rowFunctions;
    static const std::array<RowFunction, 26> rowFunctions_sRGB;
};

} // namespace vesk
