#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace vesk {

// The small float formats of pixel data: 16-bit halves and the packed
// R11F_G11F_B10F word. Conversions move bits without rounding, and the half
// exponent 31 is an ordinary exponent, so every half survives a round trip.
class HalfFloat
{
public:
    static float fromHalf(uint16_t half)
    {
        const uint32_t exponent = (half >> 10) & 31u;
        const uint32_t bits = (half & 0x8000u) << 16 | (half & 0x3ffu) << 13 | (exponent ? (exponent + 112) << 23 : 0);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    static uint16_t toHalf(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return static_cast<uint16_t>(((bits >> 16) & 0x8000u) | exponentOf(bits) << 10 | ((bits >> 13) & 0x3ffu));
    }

    // fromHalf of every half, built on first use: a lookup is faster than the
    // bit rule in long runs.
    static const std::array<float, 65536>& getFloatTable();

    // Red in the low bits; negative numbers and -0 give 0.
    static uint32_t toPacked(const float rgb[3]);
    static void toFloat(uint32_t packed, float rgb[3]);

private:
    // The float's exponent rebased to the half's bias, clamped to 0..31.
    static uint32_t exponentOf(uint32_t floatBits)
    {
        const int exponent = static_cast<int>((floatBits >> 23) & 255u) - 112;
        return static_cast<uint32_t>(exponent < 0 ? 0 : exponent > 31 ? 31 : exponent);
    }
};

} // namespace vesk
