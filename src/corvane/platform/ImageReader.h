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

    // Null when the format has no reader (or is 25 or more).
    Function convert = nullptr;

    ImageReader(uint8_t format, bool sRGB);

    // Indexed by pixel format; the sRGB-aware ones decode red, green and blue
    // to linear (alpha never).
    static const Function functions[26];
    static const Function functions_sRGB[26];
    // i / 255 in single precision, the 8-bit readers' lookup.
    static const std::array<float, 256> Int8ToFloat;
};

} // namespace vesk
