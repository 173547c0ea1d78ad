/*
 * Checks the per-pixel and per-row converters that ImageReader and ImageWriter build from a pixel
 * format and an sRGB flag. A reader turns one pixel of the stored layout into four floats in red,
 * green, blue, alpha order, filling missing colour channels with 0 and a missing alpha with 1; a
 * writer goes the other way. The tests pin down which formats get converters, the bit layout each
 * reader expects, and how sRGB applies to colour but not to alpha. They also check the exact 8-bit
 * table, and that row converters give bit-identical results to converting pixel by pixel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/HalfFloat.h"
#include "corvane/platform/image/ImageReader.h"
#include "corvane/platform/image/ImageWriter.h"
#include "cpr/src/PixelFormat.h"

using vesk::ImageReader;

namespace {

// Copies raw bytes in host order, so multi-byte values are laid out as the host stores them.
std::vector<uint8_t> bytesOf(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Packs a list of values into bytes; for example, four uint16_t values give eight bytes.
template <typename T>
std::vector<uint8_t> bytesOf(std::initializer_list<T> values)
{
    return bytesOf(values.begin(), values.size() * sizeof(T));
}

void expectPixel(const float* actual, const float* expected, const char* what)
{
    // EXPECT_FLOAT_EQ allows a few units of difference in the last place, so values such as one
    // third need not match bit for bit.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " channel " << i;
}

} // namespace

// Readers and writers exist for the same formats, so every operation that
// refuses a format refuses it both ways.
TEST(ImageReader, OnlyUncompressedColourFormatsHaveConverters)
{
    // Codes 0 to 25 are tried. Any code at or past PIXEL_FORMAT_COUNT must get no converters, and
    // within range only compressed and depth formats lack them.
    for (int format = 0; format < 26; ++format) {
        const bool expected = format < cpr::PIXEL_FORMAT_COUNT &&
                              !cpr::isCompressedFormat(cpr::PixelFormat(format)) &&
                              !cpr::isDepthFormat(cpr::PixelFormat(format));
        for (bool sRGB : {false, true}) {
            // All four pointers must agree, for both sRGB settings.
            EXPECT_EQ(ImageReader(uint8_t(format), sRGB).convert != nullptr, expected) << format;
            EXPECT_EQ(ImageReader(uint8_t(format), sRGB).convertRow != nullptr, expected) << format;
            EXPECT_EQ(vesk::ImageWriter(uint8_t(format), sRGB).convert != nullptr, expected) << format;
            EXPECT_EQ(vesk::ImageWriter(uint8_t(format), sRGB).convertRow != nullptr, expected) << format;
        }
    }
    EXPECT_EQ(ImageReader(6, false).convert, nullptr);
    EXPECT_EQ(vesk::ImageWriter(21, true).convert, nullptr);
    EXPECT_EQ(ImageReader(25, false).convert, nullptr);
    EXPECT_EQ(vesk::ImageWriter(25, false).convert, nullptr);
    EXPECT_EQ(ImageReader(255, true).convert, nullptr);
}

TEST(ImageReader, ReadsEveryLayout)
{
    struct Case
    {
        cpr::PixelFormat format;
        std::vector<uint8_t> pixel;
        float expected[4];
    };
    const float third = 1.0f / 3.0f;
    // BGRA8 is stored blue first, so {0, 128, 255, 64} reads as red 1, green 128/255, blue 0,
    // alpha 64/255. RGB5_A1 holds red in bits 11-15, blue in bits 1-5 and alpha in bit 0. RGB10_A2
    // takes red from bit 22, green from bit 12, blue from bit 2, and a two-bit alpha, so an alpha
    // of 1 gives one third. Half 0x7c00 must read as 65536, not infinity. In R11G11B10F, 0x3c0 is
    // 1 in the 11-bit fields and 0x200 is 2 in the 10-bit field.
    const Case cases[] = {
        {cpr::PIXEL_FORMAT_BGRA8, {0, 128, 255, 64}, {1, 128 / 255.0f, 0, 64 / 255.0f}},
        {cpr::PIXEL_FORMAT_RGBA16, bytesOf<uint16_t>({65535, 0, 32768, 1}), {1, 0, 32768 / 65535.0f, 1 / 65535.0f}},
        {cpr::PIXEL_FORMAT_RGBAF16, bytesOf<uint16_t>({0x3c00, 0xc000, 0x3800, 0}), {1, -2, 0.5f, 0}},
        {cpr::PIXEL_FORMAT_RGBAF32, bytesOf<float>({0.25f, -7, 1e9f, 2}), {0.25f, -7, 1e9f, 2}},
        {cpr::PIXEL_FORMAT_RGB5_A1, bytesOf<uint16_t>({31 << 11 | 16 << 1 | 1}), {1, 0, 16 / 31.0f, 1}},
        {cpr::PIXEL_FORMAT_RGB10_A2, bytesOf<uint32_t>({3}), {0, 0, 0, 1}},
        {cpr::PIXEL_FORMAT_RGB10_A2, bytesOf<uint32_t>({1023u << 22 | 511u << 12 | 1u << 2 | 1}),
         {1, 511 / 1023.0f, 1 / 1023.0f, third}},
        {cpr::PIXEL_FORMAT_R8, {51}, {0.2f, 0, 0, 1}},
        {cpr::PIXEL_FORMAT_R16, bytesOf<uint16_t>({65535}), {1, 0, 0, 1}},
        {cpr::PIXEL_FORMAT_RG8, {255, 102}, {1, 0.4f, 0, 1}},
        {cpr::PIXEL_FORMAT_RF16, bytesOf<uint16_t>({0x3c00}), {1, 0, 0, 1}},
        {cpr::PIXEL_FORMAT_RGF16, bytesOf<uint16_t>({0x3800, 0x7c00}), {0.5f, 65536, 0, 1}},
        {cpr::PIXEL_FORMAT_RF32, bytesOf<float>({-3}), {-3, 0, 0, 1}},
        {cpr::PIXEL_FORMAT_RGF32, bytesOf<float>({4, 5}), {4, 5, 0, 1}},
        {cpr::PIXEL_FORMAT_R11G11B10F, bytesOf<uint32_t>({0}), {0, 0, 0, 1}},
        {cpr::PIXEL_FORMAT_R11G11B10F, bytesOf<uint32_t>({0x3c0u | 0x3c0u << 11 | 0x200u << 22}), {1, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        // PixelFormatSizes is in bits, so each case must supply exactly one pixel's bytes.
        ASSERT_EQ(c.pixel.size(), cpr::PixelFormatSizes[c.format] / 8u) << cpr::PixelFormatNames[c.format];
        float out[4];
        ImageReader(c.format, false).convert(c.pixel.data(), out);
        expectPixel(out, c.expected, cpr::PixelFormatNames[c.format]);
    }
}

TEST(ImageReader, SRGBReadersDecodeColourButNotAlpha)
{
    const uint8_t bgra[4] = {10, 128, 200, 128};
    float out[4];
    ImageReader(cpr::PIXEL_FORMAT_BGRA8, true).convert(bgra, out);
    // Colour bytes go through the linear table and come out in RGB order, while alpha stays at
    // 128/255.
    const float expected[4] = {vesk::ColorSpace::sLinearColorLUT[200], vesk::ColorSpace::sLinearColorLUT[128],
                               vesk::ColorSpace::sLinearColorLUT[10], 128 / 255.0f};
    expectPixel(out, expected, "BGRA8");

    const uint8_t red[1] = {128};
    ImageReader(cpr::PIXEL_FORMAT_R8, true).convert(red, out);
    const float redExpected[4] = {vesk::ColorSpace::sLinearColorLUT[128], 0, 0, 1};
    expectPixel(out, redExpected, "R8");

    const float rgba[4] = {0.5f, 1, 0, 0.5f};
    ImageReader(cpr::PIXEL_FORMAT_RGBAF32, true).convert(rgba, out);
    // Float input is decoded too: sRGB 0.5 becomes about 0.2140, 1 and 0 stay as they are, and
    // alpha is untouched.
    const float rgbaExpected[4] = {0.21404114f, 1, 0, 0.5f};
    expectPixel(out, rgbaExpected, "RGBAF32");
}

TEST(ImageReader, PackedFloatIsNeverDecoded)
{
    // Both flags yield the same function, so sRGB does not change how packed float is read.
    EXPECT_EQ(ImageReader(cpr::PIXEL_FORMAT_R11G11B10F, true).convert,
              ImageReader(cpr::PIXEL_FORMAT_R11G11B10F, false).convert);
}

TEST(ImageReader, EightBitTableIsTheTrueQuotient)
{
    // Exact equality: the table must hold i / 255.0f itself, not a product with 1/255, which can
    // differ in the last bit.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(ImageReader::Int8ToFloat[i], i / 255.0f) << i;
}

// Row converters do what the pixel converters do, pixel after pixel, for
// every format in both directions.
TEST(ImageReader, RowsConvertLikePixels)
{
    const uint32_t count = 37;
    // Formats without a reader are skipped below; the writer is taken to exist whenever the reader
    // does, as the first test requires.
    for (int format = 0; format < cpr::PIXEL_FORMAT_COUNT; ++format) {
        const uint32_t bytes = cpr::PixelFormatSizes[format] / 8;
        for (bool sRGB : {false, true}) {
            const ImageReader reader(uint8_t(format), sRGB);
            const vesk::ImageWriter writer(uint8_t(format), sRGB);
            if (!reader.convert)
                continue;
            std::vector<uint8_t> pixels(count * bytes);
            // A linear congruential sequence seeded by format and sRGB gives repeatable byte
            // patterns, and the top byte of each state is used.
            uint32_t state = uint32_t(format) * 7 + sRGB;
            for (uint8_t& byte : pixels) {
                state = state * 1664525u + 1013904223u;
                byte = uint8_t(state >> 24);
            }
            std::vector<float> row(count * 4), single(count * 4);
            reader.convertRow(pixels.data(), row.data(), count);
            for (uint32_t i = 0; i < count; ++i)
                reader.convert(&pixels[i * bytes], &single[i * 4]);
            // memcmp compares bits, so NaN patterns from random bytes still count as equal when
            // both paths produce the same ones.
            EXPECT_EQ(std::memcmp(row.data(), single.data(), row.size() * sizeof(float)), 0)
                << cpr::PixelFormatNames[format] << " sRGB " << sRGB;

            for (uint32_t i = 0; i < count * 4; ++i)
                row[i] = float(i % 11) / 7.0f - 0.2f;
            std::vector<uint8_t> written(count * bytes), writtenSingly(count * bytes);
            writer.convertRow(row.data(), written.data(), count);
            for (uint32_t i = 0; i < count; ++i)
                writer.convert(&row[i * 4], &writtenSingly[i * bytes]);
            // The two outputs are compared as bytes, for each format and sRGB setting.
            EXPECT_EQ(written, writtenSingly) << cpr::PixelFormatNames[format] << " sRGB " << sRGB;
        }
    }
}
