/*
 * Tests the platform codec that recognises PNG, JPEG or TIFF by a file's leading bytes, decodes it
 * to BGRA8, and writes BGRA8 images as PNG or JPEG. Helpers encode small gradient images to
 * in-memory bytes and read them back through PlatformImageCodec::load. LogRecorder captures the
 * log, so each case is checked by its null or false result and by the exact lines logged.
 */
#include "corvane/platform/image/PlatformImageCodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"
#include "support/LogRecorder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::BGRA;
using corvane_test::makeBGRA;

// x * 8 and y * 8 wrap modulo 256 once a coordinate reaches 32, so the 64 x 64 image repeats its
// ramp. Blue and alpha stay fixed.
BGRA gradient(uint32_t x, uint32_t y)
{
    return {uint8_t(x * 8), uint8_t(y * 8), 128, 255};
}

std::string encodePNG(const SmartReference<Image>& image)
{
    return corvane_test::writeToMemory([&](Stream& stream) { return PlatformImageCodec::savePNG(image, stream); });
}

std::string encodeJPEG(const SmartReference<Image>& image)
{
    return corvane_test::writeToMemory(
        [&](Stream& stream) { return PlatformImageCodec::saveJPEG(image, stream, 0.95f); });
}

std::string encodeTIFF(bool bigEndian)
{
    corvane_test::TIFFFixture fixture;
    fixture.width = 3;
    fixture.height = 2;
    fixture.samples = std::string(18, '\x40');
    fixture.bigEndian = bigEndian;
    return corvane_test::encodeTIFF(fixture);
}

bool save(bool png, const SmartReference<Image>& image, Stream& stream)
{
    return png ? PlatformImageCodec::savePNG(image, stream) : PlatformImageCodec::saveJPEG(image, stream, 1.0f);
}

SmartReference<Image> load(const std::string& bytes)
{
    return corvane_test::readFromMemory(PlatformImageCodec::load, bytes);
}

TEST(PlatformImageCodec, FilesAreRecognisedByTheirLeadingBytes)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        uint32_t width;
    };
    const Case cases[] = {
        {"PNG", encodePNG(makeBGRA(5, 2, gradient)), 5},
        {"JPEG", encodeJPEG(makeBGRA(4, 2, gradient)), 4},
        {"little-endian TIFF", encodeTIFF(false), 3},
        {"big-endian TIFF", encodeTIFF(true), 3},
    };
    for (const Case& c : cases) {
        corvane_test::LogRecorder log;
        const SmartReference<Image> image = load(c.bytes);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->desc.width, c.width) << c.name;
        EXPECT_EQ(image->desc.height, 2u) << c.name;
        EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8) << c.name;
        // A decode that succeeds must leave the log empty.
        EXPECT_TRUE(log.lines().empty()) << c.name;
    }
}

TEST(PlatformImageCodec, UndecodableDataIsLoggedAndGivesNull)
{
    const std::string png = encodePNG(makeBGRA(16, 16, gradient));
    struct Case
    {
        std::string bytes;
        const char* line;
    };
    // Two JPEG marker bytes are too few to be recognised at all. Three are enough to reach the
    // JPEG decoder and get its own message. The four TIFF header bytes likewise reach the TIFF
    // reader.
    const Case cases[] = {
        {"", "cannot decode image (not PNG, JPEG or TIFF)"},
        {"GIF89a", "cannot decode image (not PNG, JPEG or TIFF)"},
        {"\xff\xd8", "cannot decode image (not PNG, JPEG or TIFF)"},
        {"\x89PNG and then nothing", "cannot decode image PNG (PNG file corrupted by ASCII conversion)"},
        {"\xff\xd8\xff", "cannot decode image JPEG (JPEG datastream contains no image)"},
        {std::string("II*\0", 4), "cannot decode image TIFF (vesk_tiff: Cannot read TIFF header)"},
    };
    for (const Case& c : cases) {
        corvane_test::LogRecorder log;
        EXPECT_FALSE(load(c.bytes)) << c.line;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
    corvane_test::LogRecorder log;
    // Half a valid PNG is recognised but fails inside libpng, so only the prefix is fixed. rfind
    // at position 0 returning 0 means the line starts with it.
    EXPECT_FALSE(load(png.substr(0, png.size() / 2)));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("cannot decode image PNG (", 0), 0u) << log.lines()[0];
}

TEST(PlatformImageCodec, WritersTakeOnlyBGRA8)
{
    const SmartReference<Image> halves = Image::create(ImageDesc(4, 4, cpr::PIXEL_FORMAT_RGBAF16));
    for (bool png : {true, false}) {
        corvane_test::LogRecorder log;
        corvane_test::LimitedWriteStream stream;
        // A format other than BGRA8 must log and fail before any byte reaches the stream.
        EXPECT_FALSE(save(png, halves, stream));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"this image format cannot be written to PNG/JPEG"});
        EXPECT_EQ(stream.length(), 0);
        // A null image also fails without writing; no log line is checked for it.
        EXPECT_FALSE(save(png, {}, stream));
        EXPECT_EQ(stream.length(), 0);
    }
}

TEST(PlatformImageCodec, WriteThatDoesNotReachTheStreamFails)
{
    const SmartReference<Image> image = makeBGRA(64, 64, gradient);
    for (bool png : {true, false}) {
        corvane_test::LogRecorder log;
        // The stream takes only 50 bytes. The test expects the encoder's write to fail there and
        // log exactly one line.
        corvane_test::LimitedWriteStream stream(50);
        EXPECT_FALSE(save(png, image, stream));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"image could not be written"});
    }
}

} // namespace
} // namespace vesk
