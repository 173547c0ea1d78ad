/*
 * Checks ColorSpace's sRGB transfer functions, its tables and its HSV conversions. decodeOne and
 * encodeOne pass one value through the three-channel converters so each table entry can be
 * compared with the formula it should hold. The tables give a linear float and a 16-bit value for
 * each of 256 sRGB codes, and an 8-bit sRGB code for each of 2048 linear steps. HSV cases cover
 * the primaries, hue wrap, gray, NaN hue and a round trip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "corvane/platform/core/ColorSpace.h"

using vesk::ColorSpace;

namespace {

float decodeOne(float c)
{
    float rgb[3] = {c, c, c};
    // Source and destination are the same array, so the converter is expected to work in place.
    ColorSpace::sRGBToLinear(rgb, rgb);
    return rgb[0];
}

float encodeOne(float c)
{
    float rgb[3] = {c, c, c};
    ColorSpace::linearTosRGB(rgb, rgb);
    return rgb[0];
}

struct ConversionCase
{
    float in[3];
    float out[3];
};

void expectConversions(void (*convert)(float*, const float*), std::initializer_list<ConversionCase> cases)
{
    for (const ConversionCase& c : cases) {
        float out[3];
        convert(out, c.in);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.out[i], 1e-5f) << c.in[0] << "," << c.in[1] << "," << c.in[2] << " channel " << i;
    }
}

bool sameFloatBits(float a, float b)
{
    // Bits are compared so a table entry must equal the formula exactly, not merely within a
    // tolerance.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(ColorSpace, DecodingTablesEqualTheSinglePrecisionFormula)
{
    for (int i = 0; i < 256; ++i) {
        const float linear = decodeOne(i / 255.0f);
        EXPECT_TRUE(sameFloatBits(ColorSpace::sLinearColorLUT[i], linear)) << i;
        // The 16-bit entry truncates linear * 65535, so among the codes only 255, at exactly 1.0,
        // reaches 65535.
        EXPECT_EQ(ColorSpace::sLinearColorLUT16[i], static_cast<uint16_t>(linear * 65535.0f)) << i;
    }
    EXPECT_EQ(ColorSpace::sLinearColorLUT[0], 0.0f);
    EXPECT_EQ(ColorSpace::sLinearColorLUT[255], 1.0f);
    EXPECT_EQ(ColorSpace::sLinearColorLUT16[255], 65535);
}

TEST(ColorSpace, EncodingTableEqualsTheSinglePrecisionFormula)
{
    for (int i = 0; i < 2048; ++i)
        EXPECT_EQ(ColorSpace::sLinearColorLUT8[i], static_cast<uint8_t>(encodeOne(i / 2047.0f) * 255.001f)) << i;
    EXPECT_EQ(ColorSpace::sLinearColorLUT8[0], 0);
    EXPECT_EQ(ColorSpace::sLinearColorLUT8[2047], 255);
    // A mid value lands where the curve says: linear 0.5 is about sRGB 0.735.
    EXPECT_EQ(ColorSpace::sLinearColorLUT8[1024], 187);
}

TEST(ColorSpace, TransferFunctionsChooseTheirBranchAtTheThreshold)
{
    const float threshold = 0.0031308f;
    // At the threshold itself the linear branch is taken, and likewise at 0.04045 when decoding.
    EXPECT_FLOAT_EQ(encodeOne(threshold), 12.92f * threshold);
    EXPECT_FLOAT_EQ(decodeOne(0.04045f), 0.04045f / 12.92f);
    EXPECT_NEAR(encodeOne(0.5f), 0.7353569f, 1e-6f);
    EXPECT_NEAR(decodeOne(0.7353569f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(encodeOne(1.0f), 1.0f);
}

TEST(ColorSpace, ConvertsEachChannelOnItsOwn)
{
    const float in[3] = {0.0f, 0.5f, 1.0f};
    float out[3];
    ColorSpace::sRGBToLinear(out, in);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[1], 0.2140411f, 1e-6f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
}

TEST(ColorSpace, HSVToRGBCases)
{
    // Hues of 360, -40 and NaN all give the red of hue 0. With saturation 0 any hue, even 720, is
    // ignored and all channels equal the value.
    expectConversions(ColorSpace::HSVToRGB, {
        {{360, 1, 1}, {1, 0, 0}},     {{0, 1, 1}, {1, 0, 0}},       {{60, 1, 1}, {1, 1, 0}},
        {{120, 1, 1}, {0, 1, 0}},     {{180, 1, 1}, {0, 1, 1}},     {{240, 1, 0.5f}, {0, 0, 0.5f}},
        {{300, 1, 1}, {1, 0, 1}},     {{30, 0.5f, 1}, {1, 0.75f, 0.5f}}, {{-40, 1, 1}, {1, 0, 0}},
        {{720, 0, 0.25f}, {0.25f, 0.25f, 0.25f}}, {{NAN, 1, 1}, {1, 0, 0}},
    });
}

TEST(ColorSpace, RGBToHSVCases)
{
    // Gray and black come back with hue 0 and saturation 0. Hue is in degrees, so {1, 0, 0.5}
    // reads as 330.
    expectConversions(ColorSpace::RGBToHSV, {
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}}, {{1, 0, 0}, {0, 1, 1}},    {{0, 1, 0}, {120, 1, 1}},
        {{0, 0, 1}, {240, 1, 1}},           {{1, 0, 0.5f}, {330, 1, 1}}, {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 0}, {60, 1, 1}},            {{0.5f, 0.25f, 0}, {30, 1, 0.5f}},
    });
}

TEST(ColorSpace, HSVRoundTrips)
{
    // Saturation 0.75 and value 0.5 keep the hue defined, so every 7.5-degree step must return
    // within 1e-3.
    for (float hue = 0; hue < 360; hue += 7.5f) {
        const float hsv[3] = {hue, 0.75f, 0.5f};
        float rgb[3], back[3];
        ColorSpace::HSVToRGB(rgb, hsv);
        ColorSpace::RGBToHSV(back, rgb);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], hsv[i], 1e-3f) << hue;
    }
}
