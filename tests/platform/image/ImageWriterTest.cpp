/*
 * Checks ImageWriter's conversion from float RGBA to packed pixels, both alone and paired with
 * ImageReader. Fixed cases pin down clamping, truncation and NaN handling for normalised integer
 * formats, and the bit patterns of float formats. Exhaustive loops read every integer code, every
 * half-float pattern and every sRGB byte to floats, then write them back and require the same
 * bits. Field and NormalisedFormat record where each channel lies in a packed word, so a loop can
 * step through one channel at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "corvane/platform/image/ImageReader.h"
#include "corvane/platform/image/ImageWriter.h"
#include "cpr/src/PixelFormat.h"

using vesk::ImageReader;
using vesk::ImageWriter;

namespace {

// One pixel as a little-endian word of the format's size.
uint64_t writeWord(cpr::PixelFormat format, bool sRGB, const float* rgba)
{
    // Starting from zero leaves bytes beyond the format's size clear, so words compare as whole
    // 64-bit values.
    uint64_t word = 0;
    ImageWriter(format, sRGB).convert(rgba, &word);
    return word;
}

struct Field
{
    // Bit offset of the channel from the word's lowest bit.
    uint32_t shift;
    uint32_t bits;
};

struct NormalisedFormat
{
    cpr::PixelFormat format;
    std::vector<Field> fields;
};

} // namespace

TEST(ImageWriter, NormalisedValuesAreClampedAndTruncated)
{
    struct Case
    {
        cpr::PixelFormat format;
        float rgba[4];
        uint64_t word;
    };
    // In the first case, R 1.5 clamps to 255, G -0.2 and B NaN go to 0, and A 0.999 * 255 = 254.7
    // truncates to 254. In RGB5_A1, G 0.5 * 31 = 15.5 gives 15, and alpha 0.99 gives 0. RGB10_A2's
    // two alpha bits take 0.7 * 3 = 2.1 as 2. R11G11B10F drops alpha and clamps red -1 to 0, while
    // 1.0 and 2.0 become 0x3c0 and 0x200: exponents of 15 and 16 above 6 and 5 mantissa bits.
    const Case cases[] = {
        // Bytes B 0, G 0, R 255, A 254.
        {cpr::PIXEL_FORMAT_BGRA8, {1.5f, -0.2f, NAN, 0.999f}, 0xfeff0000u},
        {cpr::PIXEL_FORMAT_BGRA8, {0.5f, 0.5f, 0.5f, 1}, 0xff7f7f7fu},
        {cpr::PIXEL_FORMAT_RGB5_A1, {0, 0, 0, 0.99f}, 0},
        {cpr::PIXEL_FORMAT_RGB5_A1, {0, 0, 0, 1.0f}, 1},
        {cpr::PIXEL_FORMAT_RGB5_A1, {1, 0.5f, 2, 5}, 31u << 11 | 15u << 6 | 31u << 1 | 1},
        {cpr::PIXEL_FORMAT_RGB10_A2, {0, 0, 0, 1}, 3},
        {cpr::PIXEL_FORMAT_RGB10_A2, {NAN, NAN, NAN, NAN}, 0},
        {cpr::PIXEL_FORMAT_RGB10_A2, {0, 0, NAN, 0.7f}, 2},
        {cpr::PIXEL_FORMAT_RGB10_A2, {1, 0.5f, 1, 0}, 1023u << 22 | 511u << 12 | 1023u << 2},
        {cpr::PIXEL_FORMAT_RGBA16, {1, -1, 0.5f, 2}, 0xffffull << 48 | 32767ull << 32 | 0xffff},
        {cpr::PIXEL_FORMAT_R16, {0.25f, 1, 1, 1}, 16383},
        {cpr::PIXEL_FORMAT_RG8, {0.2f, 0.4f, 1, 1}, 102u << 8 | 51},
        {cpr::PIXEL_FORMAT_RF16, {1, 1, 1, 1}, 0x3c00},
        {cpr::PIXEL_FORMAT_RGF32, {1, 2, 3, 4}, 0x40000000ull << 32 | 0x3f800000u},
        {cpr::PIXEL_FORMAT_R11G11B10F, {-1, 1, 2, 0.5f}, 0x3c0ull << 11 | 0x200ull << 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writeWord(c.format, false, c.rgba), c.word) << cpr::PixelFormatNames[c.format] << std::hex;
}

TEST(ImageWriter, EveryNormalisedIntegerRoundTrips)
{
    const NormalisedFormat formats[] = {
        {cpr::PIXEL_FORMAT_BGRA8, {{0, 8}, {8, 8}, {16, 8}, {24, 8}}},
        {cpr::PIXEL_FORMAT_RGBA16, {{0, 16}, {16, 16}, {32, 16}, {48, 16}}},
        {cpr::PIXEL_FORMAT_RGB5_A1, {{11, 5}, {6, 5}, {1, 5}, {0, 1}}},
        {cpr::PIXEL_FORMAT_RGB10_A2, {{22, 10}, {12, 10}, {2, 10}, {0, 2}}},
        {cpr::PIXEL_FORMAT_R8, {{0, 8}}},
        {cpr::PIXEL_FORMAT_R16, {{0, 16}}},
        {cpr::PIXEL_FORMAT_RG8, {{0, 8}, {8, 8}}},
    };
    for (const NormalisedFormat& format : formats) {
        const ImageReader reader(format.format, false);
        const ImageWriter writer(format.format, false);
        for (const Field& field : format.fields) {
            // Only this channel's bits are set, so any spill into a neighbouring field also fails
            // the comparison.
            for (uint64_t value = 0; value < (1ull << field.bits); ++value) {
                const uint64_t word = value << field.shift;
                float rgba[4];
                reader.convert(&word, rgba);
                uint64_t back = 0;
                writer.convert(rgba, &back);
                ASSERT_EQ(back, word) << cpr::PixelFormatNames[format.format] << " shift " << field.shift;
            }
        }
    }
}

TEST(ImageWriter, EveryHalfRoundTripsThroughFloats)
{
    const cpr::PixelFormat formats[] = {cpr::PIXEL_FORMAT_RGBAF16, cpr::PIXEL_FORMAT_RF16, cpr::PIXEL_FORMAT_RGF16};
    for (cpr::PixelFormat format : formats) {
        const ImageReader reader(format, false);
        const ImageWriter writer(format, false);
        // All 65536 patterns, including infinities and NaNs, must come back bit for bit.
        for (uint32_t half = 0; half < 65536; ++half) {
            uint64_t word = 0;
            // PixelFormatSizes is counted in bits, so 16 bits per channel gives four copies for
            // RGBAF16 and one for RF16.
            for (int channel = 0; channel < cpr::PixelFormatSizes[format] / 16; ++channel)
                word |= uint64_t(half) << 16 * channel;
            float rgba[4];
            reader.convert(&word, rgba);
            uint64_t back = 0;
            writer.convert(rgba, &back);
            ASSERT_EQ(back, word) << cpr::PixelFormatNames[format] << " " << half;
        }
    }
}

TEST(ImageWriter, EveryByteSurvivesSRGBDecodingAndEncoding)
{
    for (const cpr::PixelFormat format : {cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_R8, cpr::PIXEL_FORMAT_RG8}) {
        const ImageReader reader(format, true);
        const ImageWriter writer(format, true);
        for (uint32_t byte = 0; byte < 256; ++byte) {
            // The byte is repeated in all four bytes. back starts as word, so bytes that the one-
            // and two-channel formats don't write still match.
            const uint32_t word = byte * 0x01010101u;
            float rgba[4];
            reader.convert(&word, rgba);
            uint32_t back = word;
            writer.convert(rgba, &back);
            ASSERT_EQ(back, word) << cpr::PixelFormatNames[format] << " " << byte;
        }
    }
}

TEST(ImageWriter, SRGBWritersEncodeColourButNotAlpha)
{
    // Linear 0.2140411 is sRGB 0.5, which rounds to 128 while alpha 0.5
    // truncates to 127; linear 1 encodes to 0.99999994 in single precision
    // and still rounds to 255.
    const float rgba[4] = {0.21404114f, 1, 0, 0.5f};
    // The bytes are B 0, G 255, R 128 from the encoded 0.5, and A 127.
    EXPECT_EQ(writeWord(cpr::PIXEL_FORMAT_BGRA8, true, rgba), 0x7f80ff00u);
    // Without sRGB the same red is stored linearly: 0.21404 * 255 = 54.6 truncates to 0x36.
    EXPECT_EQ(writeWord(cpr::PIXEL_FORMAT_BGRA8, false, rgba), 0x7f36ff00u);

    const float value[4] = {0.21404114f, 0, 0, 1};
    float packed[4];
    // sRGB encoding also applies to a float format: the value read back raw is the encoded 0.5,
    // not the linear 0.214.
    const uint64_t word = writeWord(cpr::PIXEL_FORMAT_R11G11B10F, true, value);
    ImageReader(cpr::PIXEL_FORMAT_R11G11B10F, false).convert(&word, packed);
    EXPECT_NEAR(packed[0], 0.5f, 0.01f);
}
