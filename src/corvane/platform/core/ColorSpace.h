#pragma once

#include <array>
#include <cstdint>

namespace vesk {

// Colour conversions on RGB triples and the sRGB lookup tables that replace
// the power functions in per-pixel loops. The tables are computed while
// compiling, so other statics may read them at any time.
class ColorSpace
{
public:
    // The sRGB byte i decoded to linear.
    static const std::array<float, 256> sLinearColorLUT;
    // The same linear values times 65535, truncated.
    static const std::array<uint16_t, 256> sLinearColorLUT16;
    // The linear value i / 2047 encoded as an sRGB byte.
    static const std::array<uint8_t, 2048> sLinearColorLUT8;

    // Each converts one RGB triple; out and in may be the same.
    static void linearTosRGB(float* out, const float* in);
    static void sRGBToLinear(float* out, const float* in);
    // in: hue in degrees, saturation, value.
    static void HSVToRGB(float* out, const float* in);
    // out: hue in degrees (0 to 360), saturation, value.
    static void RGBToHSV(float* out, const float* in);

private:
    struct Tables;
    static constexpr Tables LUTCompute();
};

} // namespace vesk
