#include "corvane/platform/core/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// Natural logarithm for the table build: the argument is scaled into
// [sqrt(1/2), sqrt(2)] and the atanh series converges to double precision.
constexpr double compileTimeLog(double x)
{
    constexpr double ln2 = 0.6931471805599453;
    int exponent = 0;
    while (x > 1.4142135623730951) {
        x *= 0.5;
        ++exponent;
    }
    while (x < 0.7071067811865476) {
        x *= 2.0;
        --exponent;
    }
    const double z = (x - 1.0) / (x + 1.0);
    double term = z;
    double sum = 0.0;
    for (int k = 1; k < 41; k += 2) {
        sum += term / k;
        term *= z * z;
    }
    return 2.0 * sum + exponent * ln2;
}

// e^y for the table build: y = k ln2 + r with |r| <= ln2 / 2, Taylor series
// for e^r, scaled by 2^k.
constexpr double compileTimeExp(double y)
{
    constexpr double ln2 = 0.6931471805599453;
    int k = static_cast<int>(y / ln2 + (y >= 0.0 ? 0.5 : -0.5));
    const double r = y - k * ln2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 30; ++n) {
        term *= r / n;
        sum += term;
    }
    for (; k > 0; --k)
        sum *= 2.0;
    for (; k < 0; ++k)
        sum *= 0.5;
    return sum;
}

// x^y of single-precision arguments, computed in double and rounded once:
// the entries equal those of the single-precision power function.
constexpr float compileTimePow(float x, float y)
{
    return static_cast<float>(compileTimeExp(y * compileTimeLog(x)));
}

float runtimePow(float x, float y)
{
    return std::pow(x, y);
}

// The two transfer functions in single precision, written once for the
// compile-time tables and the run-time conversions.
template <float (*Pow)(float, float)>
constexpr float decodeChannel(float c)
{
    return c <= 0.04045f ? c / 12.92f : Pow((c + 0.055f) / 1.055f, 2.4f);
}

template <float (*Pow)(float, float)>
constexpr float encodeChannel(float c)
{
    return c <= 0.0031308f ? 12.92f * c : 1.055f * Pow(c, 0.41666666f) - 0.055f;
}

} // namespace

struct ColorSpace::Tables
{
    std::array<float, 256> linear{};
    std::array<uint16_t, 256> linear16{};
    std::array<uint8_t, 2048> sRGB8{};
};

constexpr ColorSpace::Tables ColorSpace::LUTCompute()
{
    Tables tables;
    for (int i = 0; i < 256; ++i) {
        tables.linear[i] = decodeChannel<compileTimePow>(i / 255.0f);
        tables.linear16[i] = static_cast<uint16_t>(tables.linear[i] * 65535.0f);
    }
    for (int i = 0; i < 2048; ++i)
        tables.sRGB8[i] = static_cast<uint8_t>(encodeChannel<compileTimePow>(i / 2047.0f) * 255.001f);
    return tables;
}

// Constant initialisation: the tables hold their values before any code runs.
const std::array<float, 256> ColorSpace::sLinearColorLUT = LUTCompute().linear;
const std::array<uint16_t, 256> ColorSpace::sLinearColorLUT16 = LUTCompute().linear16;
const std::array<uint8_t, 2048> ColorSpace::sLinearColorLUT8 = LUTCompute().sRGB8;

void ColorSpace::linearTosRGB(float* out, const float* in)
{
    for (int i = 0; i < 3; ++i)
        out[i] = encodeChannel<runtimePow>(in[i]);
}

void ColorSpace::sRGBToLinear(float* out, const float* in)
{
    for (int i = 0; i < 3; ++i)
        out[i] = decodeChannel<runtimePow>(in[i]);
}

void ColorSpace::HSVToRGB(float* out, const float* in)
{
    // Which of chroma, the second component and zero goes to red, green and
    // blue in each sixth of the hue circle.
    static constexpr int sSextants[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    // Written so that a NaN hue counts as 0.
    const float hue = (in[0] > 0.0f ? std::min(in[0], 360.0f) : 0.0f) / 60.0f;
    const float chroma = in[1] * in[2];
    const float parts[3] = {chroma, chroma * (1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f)), 0.0f};
    const float offset = in[2] - chroma;
    const int* sextant = sSextants[std::min(static_cast<int>(hue), 5)];
    for (int i = 0; i < 3; ++i)
        out[i] = parts[sextant[i]] + offset;
}

void ColorSpace::RGBToHSV(float* out, const float* in)
{
    const float r = in[0], g = in[1], b = in[2];
    const float high = std::max({r, g, b});
    const float delta = high - std::min({r, g, b});
    float hue = 0.0f;
    float saturation = 0.0f;
    if (delta != 0.0f) {
        if (r == high) {
            hue = (g - b) / delta;
            if (hue < 0.0f)
                hue += 6.0f;
        } else if (g == high) {
            hue = (b - r) / delta + 2.0f;
        } else {
            hue = (r - g) / delta + 4.0f;
        }
        hue *= 60.0f;
        saturation = delta / high;
    }
    out[0] = hue;
    out[1] = saturation;
    out[2] = high;
}

} // namespace vesk
