#include "corvane/platform/image/HDRCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"
#include "support/StbReference.h"

namespace vesk {
namespace {

using corvane_test::hdrFile;
using corvane_test::floatsAt;
using corvane_test::pixelAt;

SmartReference<Image> readHDR(const std::string& bytes)
{
    return corvane_test::readImageBytes(ImageLoader::readStreamHDR, bytes);
}

// Pixels of R, G, B, E bytes: one per scanline, the scanline number in red.
std::vector<uint8_t> numberedRows(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgbe;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            rgbe.insert(rgbe.end(), {uint8_t(y * 51), uint8_t(x), 0, 129});
    return rgbe;
}

TEST(HDRCodec, PixelValuesAndExposure)
{
    // Mantissa i / 255 times 2^(e - 128), times the exposure.
    const std::vector<uint8_t> rgbe = {255, 51, 0, 129};
    struct Case
    {
        const char* exposureLine;
        float factor;
    };
    const Case cases[] = {
        {"", 2.0f},
        {"EXPOSURE=2.5\n", 5.0f},
        {"Exposure=0.5\n", 1.0f},
        {"EXPOSURE=0\n", 2.0f},
        {"EXPOSURE=-3\n", 2.0f},
    };
    for (const Case& c : cases) {
        const std::string header = std::string("#?RADIANCE\n") + c.exposureLine + "FORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n";
        SmartReference<Image> image = readHDR(hdrFile(header, 1, 1, rgbe));
        ASSERT_TRUE(image) << c.exposureLine;
        EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_RGBAF32);
        const std::vector<float> p = floatsAt(image, 0, 0);
        EXPECT_FLOAT_EQ(p[0], c.factor) << c.exposureLine;
        EXPECT_FLOAT_EQ(p[1], 0.2f * c.factor) << c.exposureLine;
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(p[3], 1.0f);
    }
}

TEST(HDRCodec, ResolutionLineSetsSizeAndRowOrder)
{
    const std::vector<uint8_t> rgbe = numberedRows(3, 2);
    SmartReference<Image> topFirst = readHDR(hdrFile("#?RADIANCE\n\n-Y 2 +X 3\n", 3, 2, rgbe));
    SmartReference<Image> bottomFirst = readHDR(hdrFile("#?RADIANCE\n\n+Y 2 +X 3\n", 3, 2, rgbe));
    ASSERT_TRUE(topFirst && bottomFirst);
    EXPECT_EQ(topFirst->desc.width, 3u);
    EXPECT_EQ(topFirst->desc.height, 2u);
    // Scanline 0 has red 0, scanline 1 red 0.4.
    EXPECT_EQ(floatsAt(topFirst, 0, 1)[0], 0.0f);
    EXPECT_FLOAT_EQ(floatsAt(topFirst, 0, 0)[0], 0.4f);
    EXPECT_EQ(floatsAt(bottomFirst, 0, 0)[0], 0.0f);
    EXPECT_FLOAT_EQ(floatsAt(bottomFirst, 0, 1)[0], 0.4f);
    EXPECT_FLOAT_EQ(floatsAt(bottomFirst, 2, 1)[1], 2.0f * 2.0f / 255.0f);
}

TEST(HDRCodec, XYZEDataBecomesLinearRGB)
{
    // X = Y = Z = 1 (mantissa 255 / 255, exponent 128): the sums of the matrix rows.
    const std::vector<uint8_t> rgbe = {255, 255, 255, 128};
    SmartReference<Image> image =
        readHDR(hdrFile("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n", 1, 1, rgbe));
    ASSERT_TRUE(image);
    const std::vector<float> p = floatsAt(image, 0, 0);
    EXPECT_NEAR(p[0], 3.2404542f - 1.5371385f - 0.4985314f, 1e-5f);
    EXPECT_NEAR(p[1], -0.969266f + 1.8760108f + 0.041556f, 1e-5f);
    EXPECT_NEAR(p[2], 0.0556434f - 0.2040259f + 1.0572252f, 1e-5f);
    EXPECT_EQ(p[3], 1.0f);
}

TEST(HDRCodec, HeaderTokens)
{
    const std::vector<uint8_t> rgbe(2 * 4, 128);
    struct Case
    {
        const char* header;
        bool read;
    };
    const Case cases[] = {
        // Comments, other variables and blank lines are skipped line by line.
        {"#?RADIANCE\n# made by hand\nSOFTWARE=some tool 1.0\nPRIMARIES= 0.64 0.33 0.3 0.6\n\n-Y 1 +X 2\n", true},
        // A line that mentions a size keyword after another token is skipped whole.
        {"#?RADIANCE\nVIEW= -vtv +X 99\n-Y 1 +X 2\n", true},
        {"#?RADIANCE\n\t-Y\t1 \t+X 2\n", true},
        {"#?RADIANCE\n-X 2 +Y 1\n", true},
    };
    for (const Case& c : cases) {
        SmartReference<Image> image = readHDR(hdrFile(c.header, 2, 1, rgbe));
        ASSERT_EQ(bool(image), c.read) << c.header;
        EXPECT_EQ(image->desc.width, 2u) << c.header;
        EXPECT_EQ(image->desc.height, 1u) << c.header;
    }
}

TEST(HDRCodec, RefusedFiles)
{
    const std::vector<uint8_t> rgbe(8 * 4, 128);
    struct Case
    {
        std::string file;
        const char* line;
    };
    // The low byte of the last scanline's width (a header and four packets of 1 + 8 bytes).
    std::string badRowHeader = hdrFile("#?RADIANCE\n\n-Y 1 +X 8\n", 8, 1, rgbe);
    badRowHeader[badRowHeader.size() - 4 * 9 - 1] = 4;
    std::string longRun = "#?RADIANCE\n\n-Y 1 +X 8\n";
    longRun += std::string("\x02\x02\x00\x08\x89\x10", 6);
    const std::string longToken = "#?RADIANCE\n" + std::string(300, 'A') + "\n-Y 1 +X 3\n";
    const Case cases[] = {
        {"#?RADIANCE", "invalid hdr file"},
        {"#?RGBE\n-Y 1 +X 3\n", "invalid hdr file"},
        {longToken, "invalid hdr file"},
        {"#?RADIANCE\n\n", "invalid dimensions found in hdr file (-1 x -1)"},
        {"#?RADIANCE\n-Y 0 +X 3\n", "invalid dimensions found in hdr file (3 x 0)"},
        {"#?RADIANCE\n-Y -2 +X 3\n", "invalid dimensions found in hdr file (3 x -2)"},
        {"#?RADIANCE\n-Y 1 +X 40000\n", "invalid dimensions found in hdr file (40000 x 1)"},
        // Allowed sizes that the rest of the file cannot fill.
        {"#?RADIANCE\n-Y 16000 +X 16000\n" + std::string(64, '\x80'),
         "invalid dimensions found in hdr file (16000 x 16000)"},
        {"#?RADIANCE\n-Y 16 +X 32768\n" + std::string(64, '\x80'), "invalid dimensions found in hdr file (32768 x 16)"},
        {badRowHeader, "invalid row header data found in hdr file"},
        {longRun, "invalid row size found in hdr file (corrupt or otherwise odd file?)"},
        {"#?RADIANCE\n-Y 1 +X 8\n" + std::string("\x02\x02\x00\x08\x09", 5) + "abcdefghi",
         "invalid row size found in hdr file (corrupt or otherwise odd file?)"},
    };
    for (const Case& c : cases) {
        corvane_test::LogRecorder log;
        EXPECT_FALSE(readHDR(c.file)) << c.file;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.file;
    }
}

TEST(HDRCodec, ShortFilesStopAtTheirEnd)
{
    const std::vector<uint8_t> rgbe = numberedRows(3, 3);
    const std::string whole = hdrFile("#?RADIANCE\n\n+Y 3 +X 3\n", 3, 3, rgbe);
    // Flat scanlines: scanline 0 whole, scanline 1 up to the green of its
    // second pixel.
    const size_t scanline = 3 * 4;
    SmartReference<Image> image = readHDR(whole.substr(0, whole.size() - scanline - 6));
    ASSERT_TRUE(image);
    EXPECT_EQ(floatsAt(image, 2, 0), (std::vector<float>{0.0f, 4.0f / 255.0f, 0.0f, 1.0f}));
    // The second pixel of scanline 1 keeps its green, its exponent is lost.
    EXPECT_GT(floatsAt(image, 1, 1)[1], 0.0f);
    EXPECT_LT(floatsAt(image, 1, 1)[1], 1e-30f);
    EXPECT_EQ(floatsAt(image, 2, 1)[1], 0.0f);
    EXPECT_EQ(floatsAt(image, 2, 1)[3], 1.0f);
    EXPECT_EQ(floatsAt(image, 1, 2), (std::vector<float>{0, 0, 0, 0}));
    // Counts of zero up to the end of the file add nothing and end.
    const std::string zeros = "#?RADIANCE\n-Y 2 +X 8\n" + std::string("\x02\x02\x00\x08", 4) + std::string(50, '\0');
    image = readHDR(zeros);
    ASSERT_TRUE(image);
    EXPECT_EQ(floatsAt(image, 0, 1), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(floatsAt(image, 0, 0), (std::vector<float>{0, 0, 0, 0}));
}

// Narrow and wide scanlines cannot be stored otherwise; simple writers
// store every scanline flat, at any width.
TEST(HDRCodec, FlatScanlinesAreReadAtAnyWidth)
{
    for (uint32_t width : {1u, 7u, 8u, 300u, 32767u, 32768u}) {
        const std::vector<uint8_t> rgbe = numberedRows(width, 2);
        const std::string header = "#?RADIANCE\n\n-Y 2 +X " + std::to_string(width) + "\n";
        corvane_test::LogRecorder log;
        SmartReference<Image> image = readHDR(header + std::string(rgbe.begin(), rgbe.end()));
        ASSERT_TRUE(image) << width;
        EXPECT_TRUE(log.lines().empty()) << width;
        // The first scanline is the top row; green holds x, red the scanline.
        const uint32_t x = width - 1;
        EXPECT_EQ(floatsAt(image, x, 1), (std::vector<float>{0, float(x % 256) * 2 / 255.0f, 0, 1})) << width;
        EXPECT_EQ(floatsAt(image, 0, 0), (std::vector<float>{51 * 2 / 255.0f, 0, 0, 1})) << width;
    }
}

TEST(HDRCodec, AgreesWithAnIndependentEncoderAndDecoder)
{
    // stb_image_write writes run-length scanlines for widths from 8 on;
    // stb_image takes the mantissa as i / 256 where we take i / 255.
    for (int width : {8, 40, 300}) {
        const int height = 3;
        std::vector<float> rgb(size_t(width) * height * 3);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = (i / 3) % 5 == 0 ? 0.75f : std::ldexp(float(i % 17) + 0.5f, int(i % 9) - 4);
        const std::string file = corvane_test::stbWriteHDR(width, height, rgb);
        const corvane_test::StbPixels<float> reference = corvane_test::stbLoadFloat(file);
        SmartReference<Image> image = readHDR(file);
        ASSERT_TRUE(image && reference.valid()) << width;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::vector<float> ours = floatsAt(image, uint32_t(x), uint32_t(height - 1 - y));
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(ours[c], reference.at(x, y)[c] * 256.0f / 255.0f, 1e-6f * std::fabs(ours[c]) + 1e-30f)
                        << width << " at " << x << ", " << y;
                EXPECT_EQ(ours[3], 1.0f);
            }
        }
    }
}

} // namespace
} // namespace vesk
