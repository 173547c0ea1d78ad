/*
 * Checks ImageLoader::readStreamBMP on files that bmpFile assembles from header fields and raw
 * pixel bytes. Each is read into an image whose pixel bytes come out in B, G, R, A order and are
 * checked at chosen pixels. Cases cover the alpha rules of 16-, 24- and 32-bit pixels, row
 * padding, row order, the pixel offset, and accepted and refused header variants with the exact
 * log line each refusal gives. They also cover declared sizes the data cannot fill, short files,
 * and agreement with stb_image on patterned pixels.
 */
#include "corvane/platform/image/BMPCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageFiles.h"
#include "support/OtherProgramFiles.h"
#include "support/LogRecorder.h"
#include "support/StbReference.h"

namespace vesk {
namespace {

using corvane_test::BMPFields;
using corvane_test::bmpFile;
using corvane_test::bytesAt;
using corvane_test::pixelAt;

SmartReference<Image> readBMP(const std::string& bytes)
{
    return corvane_test::readImageBytes(ImageLoader::readStreamBMP, bytes);
}

std::string patternBytes(size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(char(i * 29 + 3));
    return out;
}

TEST(BMPCodec, SixteenBitAlphaComesFromTheTopBit)
{
    // Both pixels have all colour bits set. The first has the top bit clear and comes out with
    // alpha 0; the second has it set and gets 255.
    SmartReference<Image> image = readBMP(bmpFile({2, 1, 16}, std::string("\xff\x7f\xff\xff", 4)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{255, 255, 255, 0}));
    EXPECT_EQ(bytesAt(image, 1, 0), (std::vector<int>{255, 255, 255, 255}));
    // Blue 1, green 16, red 31.
    image = readBMP(bmpFile({2, 1, 16}, std::string("\x01\x7e\x01\xfe", 4)));
    // The 5-bit values 1, 16 and 31 widen as (v << 3) | (v >> 2), giving 8, 132 and 255.
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{8, 132, 255, 0}));
    EXPECT_EQ(bytesAt(image, 1, 0), (std::vector<int>{8, 132, 255, 255}));
}

TEST(BMPCodec, PicturesWithoutAnyAlphaAreOpaque)
{
    // X1R5G5B5 and X8R8G8B8: the unused bit or byte is zero in every pixel.
    struct Case
    {
        uint32_t bits;
        std::string pixels;
        std::vector<std::vector<int>> bgra;
    };
    // In the 16-bit case no pixel sets the top bit, so both are opaque. In the third case a single
    // nonzero alpha byte makes alpha count for every pixel, so the first pixel's 0 is transparent.
    const Case cases[] = {
        {16, std::string("\x01\x7e\x00\x00", 4), {{8, 132, 255, 255}, {0, 0, 0, 255}}},
        {32, std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8), {{1, 2, 3, 255}, {4, 5, 6, 255}}},
        // One pixel with alpha: the zeros are alpha too.
        {32, std::string("\x01\x02\x03\x00\x04\x05\x06\x01", 8), {{1, 2, 3, 0}, {4, 5, 6, 1}}},
    };
    for (const Case& c : cases) {
        SmartReference<Image> image = readBMP(bmpFile({2, 1, c.bits}, c.pixels));
        ASSERT_TRUE(image) << c.bits;
        EXPECT_EQ(bytesAt(image, 0, 0), c.bgra[0]) << c.bits;
        EXPECT_EQ(bytesAt(image, 1, 0), c.bgra[1]) << c.bits;
    }
    // A BGRX file written by another program must read as the shared source picture.
    corvane_test::expectSourcePicture(
        ImageLoader::readFile(corvane_test::otherProgramFile("bgrx32-imagemagick.bmp").c_str()));
}

TEST(BMPCodec, HugeSizesNeedTheDataToFillThem)
{
    // A 54-byte file declaring 32768 x 32768 pixels is refused before
    // anything that size is allocated; a short file of a modest size reads.
    for (uint32_t bits : {16u, 24u, 32u}) {
        corvane_test::LogRecorder log;
        // The file has headers but no pixels, and 32768 * 32768 pixels at 4 bytes each would be 4
        // GiB. Each bit depth gets only the generic refusal line.
        EXPECT_FALSE(readBMP(bmpFile({32768, 32768, bits}, ""))) << bits;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot understand this BMP file"}) << bits;
    }
    SmartReference<Image> image = readBMP(bmpFile({500, 500, 24}, "\x01\x02\x03"));
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{1, 2, 3, 255}));
}

TEST(BMPCodec, TwentyFourBitRowsSkipTheirPadding)
{
    // Width 3: 9 bytes of pixels and 3 of padding per row.
    const std::string rows = "\x01\x02\x03\x04\x05\x06\x07\x08\x09PAD"
                             "\x11\x12\x13\x14\x15\x16\x17\x18\x19PAD";
    // Rows are padded to a multiple of 4 bytes: 3 * 3 = 9 bytes round up to 12.
    SmartReference<Image> image = readBMP(bmpFile({3, 2, 24}, rows));
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{1, 2, 3, 255}));
    EXPECT_EQ(bytesAt(image, 2, 0), (std::vector<int>{7, 8, 9, 255}));
    EXPECT_EQ(bytesAt(image, 0, 1), (std::vector<int>{0x11, 0x12, 0x13, 255}));
    EXPECT_EQ(bytesAt(image, 2, 1), (std::vector<int>{0x17, 0x18, 0x19, 255}));
}

TEST(BMPCodec, ThirtyTwoBitPixelsAsStoredAndTopDownRows)
{
    const std::string rows = "\x01\x02\x03\x04\x05\x06\x07\x08";
    // With a positive height the first stored row is image row 0; with a negative height it
    // becomes the last row. The fourth byte of each 32-bit pixel is kept as alpha.
    SmartReference<Image> bottomUp = readBMP(bmpFile({1, 2, 32}, rows));
    SmartReference<Image> topDown = readBMP(bmpFile({1, -2, 32}, rows));
    ASSERT_TRUE(bottomUp && topDown);
    EXPECT_EQ(bytesAt(bottomUp, 0, 0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(bytesAt(bottomUp, 0, 1), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(bytesAt(topDown, 0, 0), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(bytesAt(topDown, 0, 1), (std::vector<int>{1, 2, 3, 4}));
}

TEST(BMPCodec, PixelsStartAtTheirOffset)
{
    // Twelve bytes (a colour table, say) between the headers and the pixels.
    std::string file = bmpFile({1, 1, 24}, "GAPGAPGAPGAP\x0a\x0b\x0c");
    const uint32_t offset = 14 + 40 + 12;
    // Bytes 10 to 13 of the file header hold the pixel offset. Setting it to 14 + 40 + 12 makes
    // the reader skip the 12 gap bytes.
    file.replace(10, 4, std::string(reinterpret_cast<const char*>(&offset), 4));
    SmartReference<Image> image = readBMP(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{10, 11, 12, 255}));
}

TEST(BMPCodec, RefusedFiles)
{
    struct Case
    {
        const char* name;
        BMPFields fields;
        const char* line;
    };
    const char* notUnderstood = "cannot understand this BMP file";
    // 124 is the largest accepted info header and 20 the smallest. 0x80000000 as a height cannot
    // be negated within int32.
    const Case cases[] = {
        {"info header too long", {1, 1, 24, 0, 125}, notUnderstood},
        // The 12-byte core header has no compression field, and 16-bit sizes.
        {"core header", {1, 1, 24, 0, 12}, notUnderstood},
        {"info header too short for the compression field", {1, 1, 24, 0, 16}, notUnderstood},
        {"info header size below 4", {1, 1, 24, 0, 3}, notUnderstood},
        {"8 bits", {1, 1, 8}, "this BMP file uses indexed color, which is not yet supported"},
        {"1 bit", {1, 1, 1}, "this BMP file uses indexed color, which is not yet supported"},
        {"bit fields", {1, 1, 32, 3}, "compression mode '3' in this BMP file is not supported"},
        {"run-length", {1, 1, 24, 1}, "compression mode '1' in this BMP file is not supported"},
        {"15 bits", {1, 1, 15}, notUnderstood},
        {"64 bits", {1, 1, 64}, notUnderstood},
        {"negative width", {-4, 1, 24}, notUnderstood},
        {"too wide", {40000, 1, 24}, notUnderstood},
        {"too tall upside down", {1, -40000, 24}, notUnderstood},
        {"tallest height", {1, int32_t(0x80000000u), 24}, notUnderstood},
    };
    for (const Case& c : cases) {
        corvane_test::LogRecorder log;
        // 64 filler bytes supply pixel data, so each refusal comes from the header alone.
        EXPECT_FALSE(readBMP(bmpFile(c.fields, std::string(64, '\x10')))) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.name;
    }
}

TEST(BMPCodec, InfoHeaderSizesFromTwentyTo124AreRead)
{
    for (uint32_t size : {20u, 40u, 108u, 124u}) {
        // A 24-bit row one pixel wide is 3 bytes plus 1 of padding.
        SmartReference<Image> image = readBMP(bmpFile({1, 1, 24, 0, size}, "\x01\x02\x03\x00"));
        ASSERT_TRUE(image) << size;
        EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{1, 2, 3, 255})) << size;
    }
}

TEST(BMPCodec, ShortFilesReadAsFarAsTheyGo)
{
    // One and a half rows of a 2 x 3 picture of 24 bits (8 bytes a row).
    const std::string rows = "\x01\x02\x03\x04\x05\x06PP\x11\x12\x13\x14";
    SmartReference<Image> image = readBMP(bmpFile({2, 3, 24}, rows));
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesAt(image, 1, 0), (std::vector<int>{4, 5, 6, 255}));
    EXPECT_EQ(bytesAt(image, 0, 1), (std::vector<int>{0x11, 0x12, 0x13, 255}));
    // Pixels past the data come out zero. Pixel (1, 1) gets only its first byte yet stays opaque,
    // while row 2 is never reached and stays zero, alpha included.
    EXPECT_EQ(bytesAt(image, 1, 1), (std::vector<int>{0x14, 0, 0, 255}));
    EXPECT_EQ(bytesAt(image, 0, 2), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(bytesAt(image, 1, 2), (std::vector<int>{0, 0, 0, 0}));
}

TEST(BMPCodec, AgreesWithAnIndependentDecoder)
{
    // stb_image gives 16-bit pixels no alpha and takes an all-zero alpha of
    // 32-bit files for opaque; colour must agree everywhere, alpha for 24 bits.
    struct Case
    {
        BMPFields fields;
        bool alphaAgrees;
    };
    const Case cases[] = {
        {{7, 3, 24}, true},
        {{5, -4, 24, 0, 124}, true},
        {{6, 3, 16}, false},
        {{3, 5, 32}, false},
    };
    for (const Case& c : cases) {
        const uint32_t height = uint32_t(std::abs(c.fields.height));
        // Row bytes round up to a multiple of 4: a width of 7 at 24 bits is 21 bytes, padded to
        // 24.
        const uint32_t rowBytes = (uint32_t(c.fields.width) * c.fields.bits / 8 + 3) & ~3u;
        const std::string file = bmpFile(c.fields, patternBytes(rowBytes * height));
        SmartReference<Image> image = readBMP(file);
        const corvane_test::StbPixels<uint8_t> reference = corvane_test::stbLoad8(file);
        ASSERT_TRUE(image && reference.valid()) << c.fields.bits;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < uint32_t(c.fields.width); ++x) {
                // Our rows run bottom-up and stb's top-down, hence the flipped row. Ours are B, G,
                // R, A and stb's R, G, B, A, hence the reversed channels.
                const uint8_t* ours = pixelAt(*image, x, height - 1 - y);
                const uint8_t* theirs = reference.at(int(x), int(y));
                EXPECT_EQ((std::vector<int>{ours[2], ours[1], ours[0]}),
                          (std::vector<int>{theirs[0], theirs[1], theirs[2]}))
                    << c.fields.bits << " bits at " << x << ", " << y;
                if (c.alphaAgrees) {
                    EXPECT_EQ(ours[3], theirs[3]);
                }
            }
        }
    }
}

} // namespace
} // namespace vesk
