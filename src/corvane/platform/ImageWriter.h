#pragma once

#include <cstdint>

namespace vesk {

// Writes red, green, blue and alpha as one pixel of an uncompressed format.
// Normalised integers are truncated, not rounded, so a pixel read and
// written unchanged keeps its exact value. Block-compressed and depth formats
// have no writer.
struct ImageWriter
{
    using Function = void (*)(const float* in, void* pixel);

    // Null when the format has no writer (or is 25 or more).
    Function convert = nullptr;

    ImageWriter(uint8_t format, bool sRGB);

    // Indexed by pixel format; the sRGB-aware ones encode red, green and blue
    // from linear before writing (alpha never).
    static const Function functions[26];
    static const Function functions_sRGB[26];
};

} // namespace vesk
