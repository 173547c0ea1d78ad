#pragma once

#include <cstdint>

namespace vesk {

// Where red, green, blue and alpha lie in a pixel packed into one
// little-endian word; each field is an unsigned normalised value.
struct PackedPixelLayout
{
    uint32_t shift[4];
    uint32_t bits[4];

    constexpr uint32_t maximum(int channel) const { return (1u << bits[channel]) - 1; }
};

inline constexpr PackedPixelLayout sLayoutRGB5_A1 = {{11, 6, 1, 0}, {5, 5, 5, 1}};
inline constexpr PackedPixelLayout sLayoutRGB10_A2 = {{22, 12, 2, 0}, {10, 10, 10, 2}};

} // namespace vesk
