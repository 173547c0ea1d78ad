#include "corvane/platform/image/TIFFCodec.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include "corvane/platform/core/MemoryReadStream.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"

namespace vesk {
namespace {

using corvane_test::BGRA;
using corvane_test::pixelAt;
using corvane_test::TIFFFixture;

SmartReference<Image> decode(const std::string& bytes)
{
    return corvane_test::decodeExpectingImage(TIFFCodec::read, bytes);
}

std::string failureOf(const std::string& bytes)
{
    std::string failure;
    EXPECT_FALSE(corvane_test::readFromMemory(TIFFCodec::read, bytes, failure));
    return failure;
}

TIFFFixture rgbFixture()
{
    TIFFFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    // Top row red, green; bottom row blue, white.
    fixture.samples = std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
    return fixture;
}

TEST(TIFFCodec, TopRowOfTheFileIsTheLastRowOfTheImage)
{
    for (bool bigEndian : {false, true}) {
        TIFFFixture fixture = rgbFixture();
        fixture.bigEndian = bigEndian;
        const SmartReference<Image> image = decode(corvane_test::encodeTIFF(fixture));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
        EXPECT_EQ(image->desc.width, 2u);
        EXPECT_EQ(image->desc.height, 2u);
        EXPECT_EQ(pixelAt(*image, 0, 0), (BGRA{0, 0, 255, 255})) << bigEndian;
        EXPECT_EQ(pixelAt(*image, 1, 0), (BGRA{0, 255, 0, 255})) << bigEndian;
        EXPECT_EQ(pixelAt(*image, 0, 1), (BGRA{255, 0, 0, 255})) << bigEndian;
        EXPECT_EQ(image->planes[0].data[0], 255) << "the bottom row first in memory";
    }
}

TEST(TIFFCodec, SampleLayoutsBecomePremultipliedBGRA)
{
    struct Case
    {
        const char* name;
        uint16_t samplesPerPixel;
        uint16_t bitsPerSample;
        uint16_t photometric;
        int extraSample;
        std::string samples;
        BGRA read;
    };
    const Case cases[] = {
        {"straight alpha", 4, 8, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, std::string("\xff\x00\x00\x80", 4),
         {0, 0, 128, 128}},
        {"premultiplied alpha", 4, 8, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA, std::string("\x40\x00\x00\x80", 4),
         {0, 0, 64, 128}},
        {"grey", 1, 8, PHOTOMETRIC_MINISBLACK, -1, "\x50", {0x50, 0x50, 0x50, 255}},
        {"16-bit grey", 1, 16, PHOTOMETRIC_MINISBLACK, -1, std::string("\x00\x80", 2), {128, 128, 128, 255}},
        {"16-bit RGB", 3, 16, PHOTOMETRIC_RGB, -1, std::string("\x00\x10\x00\x20\x00\x30", 6), {0x30, 0x20, 0x10, 255}},
    };
    for (const Case& c : cases) {
        TIFFFixture fixture;
        fixture.samplesPerPixel = c.samplesPerPixel;
        fixture.bitsPerSample = c.bitsPerSample;
        fixture.photometric = c.photometric;
        fixture.extraSample = c.extraSample;
        fixture.samples = c.samples;
        const SmartReference<Image> image = decode(corvane_test::encodeTIFF(fixture));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(pixelAt(*image, 0, 0), c.read) << c.name;
    }
}

TEST(TIFFCodec, FileIsReadFromTheStreamsPosition)
{
    const std::string bytes = "leading bytes of something else" + corvane_test::encodeTIFF(rgbFixture());
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    stream.setPosition(31);
    std::string failure;
    const SmartReference<Image> image = TIFFCodec::read(stream, failure);
    ASSERT_TRUE(image) << failure;
    EXPECT_EQ(pixelAt(*image, 1, 0), (BGRA{0, 255, 0, 255}));
}

TEST(TIFFCodec, UndecodableFilesGiveNullAndTheLibrarysFirstError)
{
    TIFFFixture floats;
    floats.samplesPerPixel = 1;
    floats.bitsPerSample = 32;
    floats.sampleFormat = SAMPLEFORMAT_IEEEFP;
    floats.photometric = PHOTOMETRIC_MINISBLACK;
    floats.samples = std::string(4, '\0');
    const std::string good = corvane_test::encodeTIFF(rgbFixture());
    const std::string inputs[] = {
        "",
        std::string("II*\0 and nothing of a TIFF", 26),
        good.substr(0, good.size() - 40),
        corvane_test::encodeTIFF(floats),
    };
    for (const std::string& input : inputs) {
        const std::string failure = failureOf(input);
        EXPECT_FALSE(failure.empty()) << input.size() << " bytes";
    }
}

TEST(TIFFCodec, SizeOverTheLimitIsRefusedBeforeDecoding)
{
    TIFFFixture wide;
    wide.width = 40000;
    wide.samplesPerPixel = 1;
    wide.photometric = PHOTOMETRIC_MINISBLACK;
    wide.samples = std::string(40000, '\x7f');
    EXPECT_EQ(failureOf(corvane_test::encodeTIFF(wide)), "size 40000 x 1 is out of range");
}

} // namespace
} // namespace vesk
