/*
 * Checks HalfFloat's conversions between 16-bit halves and floats, its 65536-entry table of every
 * half's float, and the packing of three floats into fields of 11, 11 and 10 bits. Every half must
 * survive a trip through float. Floats beyond the format's range must land in exponent 31 or 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "corvane/platform/core/HalfFloat.h"

using vesk::HalfFloat;

TEST(HalfFloat, EveryHalfRoundTrips)
{
    // A 32-bit counter, so the loop can reach 65536 and stop.
    for (uint32_t half = 0; half < 65536; ++half)
        ASSERT_EQ(HalfFloat::toHalf(HalfFloat::fromHalf(static_cast<uint16_t>(half))), half) << std::hex << half;
}

TEST(HalfFloat, TableHoldsEveryHalf)
{
    const std::array<float, 65536>& table = HalfFloat::getFloatTable();
    for (uint32_t half = 0; half < 65536; ++half) {
        const float value = HalfFloat::fromHalf(static_cast<uint16_t>(half));
        // A bitwise compare, so +0 and -0 count as different.
        ASSERT_EQ(std::memcmp(&table[half], &value, sizeof value), 0) << std::hex << half;
    }
}

TEST(HalfFloat, ReadsAndWritesKnownValues)
{
    EXPECT_EQ(HalfFloat::fromHalf(0x3c00), 1.0f);
    EXPECT_EQ(HalfFloat::fromHalf(0xc000), -2.0f);
    EXPECT_EQ(HalfFloat::fromHalf(0x3800), 0.5f);
    // Exponent 31 is an ordinary exponent, not infinity.
    EXPECT_EQ(HalfFloat::fromHalf(0x7c00), 65536.0f);
    EXPECT_EQ(HalfFloat::toHalf(65536.0f), 0x7c00);
    EXPECT_EQ(HalfFloat::toHalf(1.0f), 0x3c00);
    EXPECT_EQ(HalfFloat::toHalf(0.0f), 0x0000);
    EXPECT_EQ(HalfFloat::toHalf(-0.0f), 0x8000);
    // Mantissas are truncated, not rounded.
    EXPECT_EQ(HalfFloat::toHalf(1.0f + 1.0f / 1500.0f), 0x3c00);
}

TEST(HalfFloat, OutOfRangeFloatsLandInTheEndExponents)
{
    const float large[] = {1.0e6f, 131072.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float value : large)
        EXPECT_EQ((HalfFloat::toHalf(value) >> 10) & 31, 31) << value;
    const float tiny[] = {1.0e-6f, 6.0e-5f, std::numeric_limits<float>::denorm_min()};
    for (float value : tiny)
        EXPECT_EQ((HalfFloat::toHalf(value) >> 10) & 31, 0) << value;
}

TEST(HalfFloat, PacksElevenElevenTen)
{
    const float rgb[3] = {-1.0f, 1.0f, 2.0f};
    const uint32_t packed = HalfFloat::toPacked(rgb);
    // The first float fills bits 0 to 10, the second 11 to 21 and the third 22 to 31. The negative
    // -1 gives 0, 1.0 gives the half 0x3c00 shifted right by 4 to 0x3c0, and 2.0 gives 0x4000
    // shifted by 5 to 0x200.
    EXPECT_EQ(packed & 0x7ffu, 0u);
    EXPECT_EQ((packed >> 11) & 0x7ffu, 0x3c0u);
    EXPECT_EQ(packed >> 22, 0x200u);

    const float negativeZero[3] = {-0.0f, -0.0f, -0.0f};
    EXPECT_EQ(HalfFloat::toPacked(negativeZero), 0u);
}

TEST(HalfFloat, UnpacksElevenElevenTen)
{
    float rgb[3] = {5, 5, 5};
    // Zero unpacks to 0.0 in all three, overwriting the 5s.
    HalfFloat::toFloat(0, rgb);
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    EXPECT_EQ(rgb[2], 0.0f);

    // Each value needs at most one mantissa bit, so it fits the short fields and comes back equal.
    const float values[3] = {1.5f, 0.25f, 3.0f};
    HalfFloat::toFloat(HalfFloat::toPacked(values), rgb);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rgb[i], values[i]) << i;
}
