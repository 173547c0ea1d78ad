#include "corvane/platform/image/PNGCodec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "corvane/platform/image/CodecImage.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"

namespace vesk {
namespace {

using corvane_test::BGRA;
using corvane_test::makeBGRA;
using corvane_test::pixelAt;

std::string encode(const Image& image)
{
    return corvane_test::writeToMemory([&](Stream& stream) { return PNGCodec::write(image, stream); });
}

SmartReference<Image> decode(const std::string& bytes, std::string& failure)
{
    return corvane_test::readFromMemory(PNGCodec::read, bytes, failure);
}

SmartReference<Image> decode(const std::string& bytes)
{
    return corvane_test::decodeExpectingImage(PNGCodec::read, bytes);
}

BGRA pattern(uint32_t x, uint32_t y)
{
    return {uint8_t(x * 40), uint8_t(y * 60), uint8_t(x * 7 + y * 13), 255};
}

// One chunk: length, type, data and the CRC over type and data.
std::string chunk(const char* type, const std::string& data)
{
    std::string bytes;
    auto bigEndian = [&bytes](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char(value >> shift));
    };
    bigEndian(uint32_t(data.size()));
    const std::string body = type + data;
    bytes += body;
    bigEndian(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return bytes;
}

TEST(PNGCodec, RoundTripLeavesTheImageAsItWas)
{
    const SmartReference<Image> image = makeBGRA(5, 3, pattern);
    const SmartReference<Image> back = corvane_test::roundTrip(
        *image, [&](Stream& stream) { return PNGCodec::write(*image, stream); }, PNGCodec::read);
    ASSERT_TRUE(back);
    EXPECT_EQ(corvane_test::planeBytes(*back), corvane_test::planeBytes(*image));
}

TEST(PNGCodec, AlphaIsPremultipliedWithRounding)
{
    struct Case
    {
        BGRA written;
        BGRA read;
    };
    const Case cases[] = {
        {{0, 0, 255, 128}, {0, 0, 128, 128}},
        {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{200, 100, 1, 100}, {78, 39, 0, 100}},
        {{255, 127, 3, 255}, {255, 127, 3, 255}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const SmartReference<Image> pixel = makeBGRA(1, 1, [&](uint32_t, uint32_t) { return c.written; });
        const SmartReference<Image> back = decode(encode(*pixel));
        ASSERT_TRUE(back);
        EXPECT_EQ(pixelAt(*back, 0, 0), c.read) << int(c.written[0]) << " at alpha " << int(c.written[3]);
    }
}

TEST(PNGCodec, EveryColourAndAlphaIsPremultipliedAlike)
{
    // 65535 pixels: nearly every pair of value and alpha, and a remainder
    // after whole groups of four.
    const uint32_t width = 255;
    const uint32_t height = 257;
    auto written = [](uint32_t x, uint32_t y) {
        const uint32_t i = y * width + x;
        const uint8_t value = uint8_t(i);
        return BGRA{value, uint8_t(255 - value), uint8_t(value ^ 0x55), uint8_t(i >> 8)};
    };
    const SmartReference<Image> back = decode(encode(*makeBGRA(width, height, written)));
    ASSERT_TRUE(back);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const BGRA in = written(x, y);
            const BGRA expected = {CodecImage::multiplyBytes(in[0], in[3]), CodecImage::multiplyBytes(in[1], in[3]),
                                   CodecImage::multiplyBytes(in[2], in[3]), in[3]};
            ASSERT_EQ(pixelAt(*back, x, y), expected) << x << ", " << y;
        }
    }
}

TEST(PNGCodec, TopRowOfTheFileIsTheLastRowOfTheImage)
{
    // Grey 2 x 2: the top row 10 20, the bottom row 30 40.
    const std::string bytes = corvane_test::encodePNGWithFormat(2, 2, PNG_FORMAT_GRAY, "\x0a\x14\x1e\x28");
    const SmartReference<Image> image = decode(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->planes[0].data[0], 30);
    EXPECT_EQ(pixelAt(*image, 0, 0), (BGRA{10, 10, 10, 255}));
    EXPECT_EQ(pixelAt(*image, 1, 1), (BGRA{40, 40, 40, 255}));
}

TEST(PNGCodec, EveryColourTypeBecomesPremultipliedBGRA)
{
    struct Case
    {
        uint32_t format;
        std::string pixel;
        BGRA read;
    };
    const Case cases[] = {
        {PNG_FORMAT_GRAY, "\x50", {0x50, 0x50, 0x50, 255}},
        {PNG_FORMAT_GA, std::string("\xff\x80", 2), {128, 128, 128, 128}},
        {PNG_FORMAT_RGB, "\x10\x20\x30", {0x30, 0x20, 0x10, 255}},
        {PNG_FORMAT_RGBA, std::string("\xff\x00\x00\x80", 4), {0, 0, 128, 128}},
    };
    for (const Case& c : cases) {
        const SmartReference<Image> image = decode(corvane_test::encodePNGWithFormat(1, 1, c.format, c.pixel));
        ASSERT_TRUE(image);
        EXPECT_EQ(pixelAt(*image, 0, 0), c.read) << "format " << c.format;
    }
}

TEST(PNGCodec, SixteenBitFileWithoutGammaIsReadAsSRGB)
{
    // 0x8080 is 128.5 in 8 bits; read as linear it would come out near 188.
    const std::string samples("\x80\x80\x40\x40\xc0\xc0", 6);
    const SmartReference<Image> image = decode(corvane_test::encodePNG16(1, 1, samples));
    ASSERT_TRUE(image);
    const BGRA pixel = pixelAt(*image, 0, 0);
    EXPECT_NEAR(pixel[2], 128, 1);
    EXPECT_NEAR(pixel[1], 64, 1);
    EXPECT_NEAR(pixel[0], 192, 1);
    EXPECT_EQ(pixel[3], 255);
}

TEST(PNGCodec, UndecodableDataGivesNullAndTheLibrarysReason)
{
    const std::string good = encode(*makeBGRA(8, 8, pattern));
    const std::string inputs[] = {"", "\x89PNG but not really a PNG file", good.substr(0, good.size() / 2)};
    for (const std::string& input : inputs) {
        std::string failure;
        EXPECT_FALSE(decode(input, failure)) << input.size() << " bytes";
        EXPECT_FALSE(failure.empty()) << input.size() << " bytes";
    }
}

TEST(PNGCodec, SizeOverTheLimitIsRefusedBeforeDecoding)
{
    std::string header;
    for (uint32_t value : {40000u, 1u})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(char(value >> shift));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    const std::string bytes = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", "") + chunk("IEND", "");
    std::string failure;
    EXPECT_FALSE(decode(bytes, failure));
    EXPECT_EQ(failure, "size 40000 x 1 is out of range");
}

} // namespace
} // namespace vesk
