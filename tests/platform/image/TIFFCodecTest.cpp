/*
 * Tests TIFFCodec::read, which decodes a TIFF from a stream's current position into a
 * bottom-row-first image: premultiplied BGRA8 for integer samples, RGBAF32 for float samples, or
 * null with a failure message. Files come from TIFFFixture through encodeTIFF, from files of other
 * programs, and from handMadeTIFF, whose tags can promise more than its strip holds. decodeTIFF
 * expects an image, while failureOf expects null and returns the message.
 */
#include "corvane/platform/image/TIFFCodec.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"
#include "support/ImageFiles.h"
#include "support/OtherProgramFiles.h"

namespace vesk {
namespace {

using corvane_test::BGRA;
using corvane_test::floatsAt;
using corvane_test::pixelFromTop;
using corvane_test::TIFFFixture;

SmartReference<Image> decodeTIFF(const std::string& bytes)
{
    return corvane_test::decodeExpectingImage(TIFFCodec::read, bytes);
}

std::string failureOf(const std::string& bytes)
{
    std::string failure;
    // The result must be null; the message is returned so each case can check it is set or match
    // its text.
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
        const SmartReference<Image> image = decodeTIFF(corvane_test::encodeTIFF(fixture));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
        EXPECT_EQ(image->desc.width, 2u);
        EXPECT_EQ(image->desc.height, 2u);
        EXPECT_EQ(pixelFromTop(*image, 0, 0), (BGRA{0, 0, 255, 255})) << bigEndian;
        EXPECT_EQ(pixelFromTop(*image, 1, 0), (BGRA{0, 255, 0, 255})) << bigEndian;
        EXPECT_EQ(pixelFromTop(*image, 0, 1), (BGRA{255, 0, 0, 255})) << bigEndian;
        // Memory starts with the bottom row, whose first pixel is blue, so its B byte is 255.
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
    // Straight alpha is premultiplied on reading: red 255 at alpha 128 becomes 255 * 128 / 255 =
    // 128, while an already premultiplied 64 stays 64. Sixteen-bit samples keep their high byte:
    // little-endian 0x8000 gives 128, and 0x1000, 0x2000, 0x3000 give 0x10, 0x20, 0x30 in B, G, R
    // order reversed.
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
        const SmartReference<Image> image = decodeTIFF(corvane_test::encodeTIFF(fixture));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(pixelFromTop(*image, 0, 0), c.read) << c.name;
    }
}

TEST(TIFFCodec, FileIsReadFromTheStreamsPosition)
{
    const std::string bytes = "leading bytes of something else" + corvane_test::encodeTIFF(rgbFixture());
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    // The prefix string is 31 bytes long. Offsets inside the TIFF count from its own start, so the
    // reader has to take the stream's position as offset zero.
    stream.setPosition(31);
    std::string failure;
    const SmartReference<Image> image = TIFFCodec::read(stream, failure);
    ASSERT_TRUE(image) << failure;
    EXPECT_EQ(pixelFromTop(*image, 1, 0), (BGRA{0, 255, 0, 255}));
}

TEST(TIFFCodec, UndecodableFilesGiveNullAndTheLibrarysFirstError)
{
    TIFFFixture floats;
    floats.samplesPerPixel = 1;
    floats.bitsPerSample = 64;
    floats.sampleFormat = SAMPLEFORMAT_IEEEFP;
    floats.photometric = PHOTOMETRIC_MINISBLACK;
    floats.samples = std::string(8, '\0');
    const std::string good = corvane_test::encodeTIFF(rgbFixture());
    // Each input must give a non-empty message: nothing at all, a signature followed by text, a
    // file missing its last 40 bytes, and 64-bit float samples.
    const std::string inputs[] = {
        "",
        std::string("II*\0 and nothing of a TIFF", 26),
        good.substr(0, good.size() - 40),
        // Double-precision samples.
        corvane_test::encodeTIFF(floats),
    };
    for (const std::string& input : inputs) {
        const std::string failure = failureOf(input);
        EXPECT_FALSE(failure.empty()) << input.size() << " bytes";
    }
}

TEST(TIFFCodec, FloatSamplesBecomeAFloatImage)
{
    // Grey 32-bit floats, values beyond 1 kept; the top row last.
    TIFFFixture grey;
    grey.width = 2;
    grey.height = 2;
    grey.samplesPerPixel = 1;
    grey.bitsPerSample = 32;
    grey.sampleFormat = SAMPLEFORMAT_IEEEFP;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    const float values[4] = {0.25f, 2.5f, -1.0f, 100.0f};
    grey.samples = std::string(reinterpret_cast<const char*>(values), sizeof values);
    // The samples run top row first, 0.25 and 2.5 above -1 and 100. floatsAt counts rows from the
    // bottom, so (1, 1) is 2.5 and (1, 0) is 100; grey fills R, G and B, and alpha is 1.
    const SmartReference<Image> image = decodeTIFF(corvane_test::encodeTIFF(grey));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->desc.format, cpr::PIXEL_FORMAT_RGBAF32);
    EXPECT_EQ(floatsAt(image, 1, 1), (std::vector<float>{2.5f, 2.5f, 2.5f, 1.0f}));
    EXPECT_EQ(floatsAt(image, 1, 0), (std::vector<float>{100.0f, 100.0f, 100.0f, 1.0f}));

    // Files of other programs: strips of 32-bit and of 16-bit floats.
    for (const char* name : {"float32-imagemagick.tif", "float16-imagemagick.tif"}) {
        SCOPED_TRACE(name);
        corvane_test::expectSourcePicture(ImageLoader::readFile(corvane_test::otherProgramFile(name).c_str()), 0.5f);
    }
    // Deflated tiles with the floating-point predictor and straight alpha
    // 0.5, which the image holds premultiplied.
    const SmartReference<Image> tiled =
        ImageLoader::readFile(corvane_test::otherProgramFile("float32-alpha-tiled-tiffcp.tif").c_str());
    ASSERT_TRUE(tiled);
    ASSERT_EQ(tiled->desc.format, cpr::PIXEL_FORMAT_RGBAF32);
    // Row 1 is the top row. With alpha 0.5, premultiplied red is (0.5, 0, 0, 0.5) and white is 0.5
    // in every channel, within 0.01.
    const std::vector<float> red = floatsAt(tiled, 0, 1);
    const std::vector<float> white = floatsAt(tiled, 0, 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(red[c], c == 0 || c == 3 ? 0.5f : 0.0f, 0.01f) << c;
        EXPECT_NEAR(white[c], 0.5f, 0.01f) << c;
    }
}

TEST(TIFFCodec, SizeOverTheLimitIsRefusedBeforeDecoding)
{
    TIFFFixture wide;
    wide.width = 40000;
    wide.samplesPerPixel = 1;
    wide.photometric = PHOTOMETRIC_MINISBLACK;
    wide.samples = std::string(40000, '\x7f');
    // 40000 grey bytes fill the strip completely, so this refusal comes from the size check and
    // not from missing data.
    EXPECT_EQ(failureOf(corvane_test::encodeTIFF(wide)), "size 40000 x 1 is out of range");
}

// A little-endian TIFF of one strip whose entries are (tag, type, value):
// type 3 a short, 4 a long; the strip's bytes follow the entries.
std::string handMadeTIFF(std::vector<std::array<uint32_t, 3>> entries, const std::string& strip)
{
    // 8 header bytes, a 2-byte entry count, 12 bytes per entry including the two added here, and a
    // 4-byte next-directory offset. Eight given entries make 8 + 2 + 120 + 4 = 134.
    const uint32_t stripOffset = 8 + 2 + uint32_t(entries.size() + 2) * 12 + 4;
    entries.push_back({273, 4, stripOffset});
    entries.push_back({279, 4, uint32_t(strip.size())});
    // TIFF directory entries go in ascending tag order; the arrays sort by tag first.
    std::sort(entries.begin(), entries.end());
    std::string bytes("II*\0\x08\0\0\0", 8);
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += char(value >> (8 * i));
    };
    put(uint32_t(entries.size()), 2);
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        // Each entry has a count of 1. Its value fills the 4-byte field low byte first, which also
        // leaves a short in the first two bytes.
        put(1, 4);
        put(entry[2], 4);
    }
    put(0, 4);
    return bytes + strip;
}

// A small file declaring many samples per pixel must not make the reader
// allocate rows for them: strips of a float image decode to no more than the
// file's bytes can fill.
TEST(TIFFCodec, FloatSampleRowsTheFileCannotFillAreRefusedBeforeAllocating)
{
    const std::string strip(64, '\0');
    const struct {
        const char* name;
        uint32_t width;
        uint32_t samples;
        uint32_t compression;
        bool refused;
    } cases[] = {
        {"4096 pixels of 65535 samples, stored", 4096, 65535, 1, true},
        {"4096 pixels of 65535 samples, deflated", 4096, 65535, 8, true},
        {"16 grey pixels, stored", 16, 1, 1, false},
    };
    for (const auto& entry : cases) {
        // 4096 pixels of 65535 32-bit samples want 4096 x 65535 x 4 = 1,073,725,440 bytes per row
        // against a 64-byte strip, stored or deflated. Sixteen grey 32-bit pixels need exactly the
        // 64 bytes. The tags are 256 width, 257 height, 258 bits, 259 compression (1 none, 8
        // deflate), 262 photometric, 277 samples per pixel, 278 rows per strip and 339 sample
        // format.
        const std::string file = handMadeTIFF({{256, 4, entry.width},
                                               {257, 4, 1},
                                               {258, 3, 32},
                                               {259, 3, entry.compression},
                                               {262, 3, PHOTOMETRIC_MINISBLACK},
                                               {277, 3, entry.samples},
                                               {278, 4, 1},
                                               {339, 3, SAMPLEFORMAT_IEEEFP}},
                                              strip);
        if (entry.refused) {
            EXPECT_EQ(failureOf(file), "the samples need more data than the file holds") << entry.name;
        } else {
            const SmartReference<Image> image = decodeTIFF(file);
            EXPECT_TRUE(image && image->desc.width == entry.width) << entry.name;
        }
    }
}

} // namespace
} // namespace vesk
