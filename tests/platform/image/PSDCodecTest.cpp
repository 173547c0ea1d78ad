#include "corvane/platform/image/PSDCodec.h"

#include <gtest/gtest.h>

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

using corvane_test::bytesAt;
using corvane_test::packBitsLiterals;
using corvane_test::patternImage;
using corvane_test::pixelAt;
using corvane_test::PSDFields;
using corvane_test::psdFile;

SmartReference<Image> readPSD(const std::string& bytes)
{
    return corvane_test::readImageBytes(ImageLoader::readStreamPSD, bytes);
}

bool writeWithLayer(const SmartReference<Image>& image, Stream& stream)
{
    return ImageLoader::writeStreamPSD(image, stream, true);
}

bool writeFlat(const SmartReference<Image>& image, Stream& stream)
{
    return ImageLoader::writeStreamPSD(image, stream, false);
}

PSDFields fields(uint32_t channels, uint32_t width, uint32_t height, uint32_t bits = 8, uint32_t compression = 0)
{
    PSDFields f;
    f.channels = channels;
    f.width = width;
    f.height = height;
    f.bits = bits;
    f.compression = compression;
    return f;
}

uint32_t be32(const std::string& bytes, size_t offset)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::vector<int> values16(const SmartReference<Image>& image, uint32_t x, uint32_t y)
{
    uint16_t v[4];
    std::memcpy(v, pixelAt(*image, x, y), sizeof(v));
    return {v[0], v[1], v[2], v[3]};
}

TEST(PSDCodec, EightBitChannelsBecomeBGRA)
{
    struct Case
    {
        const char* name;
        uint32_t channels;
        std::vector<int> topLeft;
    };
    // Channel planes of a 2 x 1 picture: values 1x for channel 0, 2x for 1 and so on.
    const std::string planes = "\x10\x11\x20\x21\x30\x31\x40\x41\x50\x51";
    const Case cases[] = {
        {"RGB", 3, {0x30, 0x20, 0x10, 255}},
        {"RGB and alpha", 4, {0x30, 0x20, 0x10, 0x40}},
        // Channels past the fourth are ignored; the colour mode is not looked at.
        {"five channels", 5, {0x30, 0x20, 0x10, 0x40}},
        {"grey", 1, {0x10, 0x10, 0x10, 255}},
    };
    for (const Case& c : cases) {
        SmartReference<Image> image = readPSD(psdFile(fields(c.channels, 2, 1), planes));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
        EXPECT_EQ(bytesAt(image, 0, 0), c.topLeft) << c.name;
    }
}

TEST(PSDCodec, RowsAreStoredTopFirst)
{
    SmartReference<Image> image = readPSD(psdFile(fields(1, 1, 2), "\x05\x09"));
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesAt(image, 0, 1)[0], 5);
    EXPECT_EQ(bytesAt(image, 0, 0)[0], 9);
}

TEST(PSDCodec, WiderValuesAreBigEndian)
{
    SmartReference<Image> image =
        readPSD(psdFile(fields(3, 1, 1, 16), std::string("\x12\x34\xab\xcd\x00\x01", 6)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_RGBA16);
    EXPECT_EQ(values16(image, 0, 0), (std::vector<int>{0x1234, 0xabcd, 1, 65535}));

    const float one = 1.0f, half = 0.5f;
    std::string grey(4, '\0');
    std::memcpy(&grey[0], &half, 4);
    std::swap(grey[0], grey[3]);
    std::swap(grey[1], grey[2]);
    image = readPSD(psdFile(fields(1, 1, 1, 32), grey));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_RGBAF32);
    EXPECT_EQ(corvane_test::floatsAt(image, 0, 0), (std::vector<float>{half, half, half, one}));
}

TEST(PSDCodec, PackBitsData)
{
    // A 4 x 2 RGB picture; the row-count table is skipped. Red: a run, a
    // no-op packet and a literal; green: a literal over both rows (packets
    // may cross rows) and past the channel's end, whose surplus is dropped;
    // blue: one run over both rows.
    PSDFields f = fields(3, 4, 2, 8, 1);
    const std::string table(2 * 3 * 2, '\x7f');
    const std::string data = std::string("\xfd\x01\x80\x03\x02\x03\x04\x05", 8) + "\x09" + "ABCDEFGHIJ" +
                             std::string("\xf9\x07", 2);
    SmartReference<Image> image = readPSD(psdFile(f, table + data));
    ASSERT_TRUE(image);
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(bytesAt(image, x, 1), (std::vector<int>{7, int('A' + x), 1, 255})) << x;
        EXPECT_EQ(bytesAt(image, x, 0), (std::vector<int>{7, int('E' + x), int(2 + x), 255})) << x;
    }
}

TEST(PSDCodec, SixteenBitPackBitsIsAssembledFromBytes)
{
    // Rows of two 16-bit values: 4 bytes each, packed.
    PSDFields f = fields(3, 2, 1, 16, 1);
    std::string data;
    for (const char* row : {"\x01\x02\x03\x04", "\x11\x12\x13\x14", "\x21\x22\x23\x24"})
        data += packBitsLiterals(std::string(row, 4));
    SmartReference<Image> image = readPSD(psdFile(f, std::string(6, '\0') + data));
    ASSERT_TRUE(image);
    EXPECT_EQ(values16(image, 0, 0), (std::vector<int>{0x0102, 0x1112, 0x2122, 65535}));
    EXPECT_EQ(values16(image, 1, 0), (std::vector<int>{0x0304, 0x1314, 0x2324, 65535}));
}

TEST(PSDCodec, LargeDocumentsSkipWiderFields)
{
    // PSB: a 64-bit layer-section length and 4-byte row counts.
    PSDFields f = fields(3, 2, 1, 8, 1);
    f.version = 2;
    f.layersLength = 9;
    f.colourModeLength = 3;
    f.resourcesLength = 5;
    std::string data;
    for (const char* row : {"\x01\x02", "\x03\x04", "\x05\x06"})
        data += packBitsLiterals(row);
    SmartReference<Image> image = readPSD(psdFile(f, std::string(3 * 4, '\0') + data));
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{5, 3, 1, 255}));
    EXPECT_EQ(bytesAt(image, 1, 0), (std::vector<int>{6, 4, 2, 255}));
}

TEST(PSDCodec, EndsOfFileInsidePackets)
{
    // A run header whose byte never comes, a no-op header at the very end,
    // a literal cut short: each stops, and what is missing is zero.
    const std::string table(2 * 1, '\0');
    const char* endings[] = {"\xfe", "\x80", "\x03\x01"};
    for (const char* ending : endings) {
        SmartReference<Image> image = readPSD(psdFile(fields(1, 4, 1, 8, 1), table + ending));
        ASSERT_TRUE(image);
        EXPECT_EQ(bytesAt(image, 3, 0), (std::vector<int>{0, 0, 0, 255}));
    }
}

// PackBits decodes to what the same planes give stored raw, for every
// channel count, in rows long enough for whole groups of pixels and a part
// group. Runs cross rows and channels; each channel's last packet is a
// literal that runs past its end, whose surplus is dropped.
TEST(PSDCodec, PackBitsAgreesWithRawData)
{
    const uint32_t width = 21, height = 3;
    for (uint32_t channels : {1u, 3u, 4u, 5u}) {
        std::string raw, packed(height * channels * 2, '\0');
        for (uint32_t c = 0; c < channels; ++c) {
            std::string plane(width * height, char(0x40 + c));
            for (uint32_t i = width + 5; i < plane.size(); ++i)
                plane[i] = char(i * 37 + c * 101);
            raw += plane;
            // A run of width + 5 bytes, then literals, the last one 3 bytes long.
            packed += std::string(1, char(257 - (width + 5))) + char(0x40 + c);
            std::string rest = plane.substr(width + 5);
            packed += packBitsLiterals(rest.substr(0, rest.size() - 2));
            packed += std::string(1, char(2)) + rest.substr(rest.size() - 2) + "\x77";
        }
        const SmartReference<Image> expected = readPSD(psdFile(fields(channels, width, height), raw));
        const SmartReference<Image> image = readPSD(psdFile(fields(channels, width, height, 8, 1), packed));
        ASSERT_TRUE(expected && image) << channels;
        EXPECT_EQ(corvane_test::planeBytes(*image), corvane_test::planeBytes(*expected)) << channels << " channels";
    }
}

TEST(PSDCodec, PackBitsEndingInsideAChannel)
{
    // Red whole, the file ending after green's first row: the rest of green
    // and all of blue are zero.
    const std::string packed = std::string(2 * 3 * 2, '\0') + "\xf9\x11" + "\xfd\x22";
    const SmartReference<Image> image = readPSD(psdFile(fields(3, 4, 2, 8, 1), packed));
    ASSERT_TRUE(image);
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(bytesAt(image, x, 1), (std::vector<int>{0, 0x22, 0x11, 255})) << x;
        EXPECT_EQ(bytesAt(image, x, 0), (std::vector<int>{0, 0, 0x11, 255})) << x;
    }
}

TEST(PSDCodec, RefusedFiles)
{
    struct Case
    {
        const char* name;
        std::string file;
        const char* line;
    };
    const char* invalid = "PSD file does not appear to be valid, header signature doesn't match";
    const Case cases[] = {
        {"signature", "8BPX" + psdFile(fields(3, 1, 1), "").substr(4), invalid},
        {"empty", "", invalid},
        {"compression", psdFile(fields(3, 1, 1, 8, 2), ""),
         "this PSD file is either using an unhandled compression type, or was not saved with \"Maximize "
         "Compatibility\" checked in Photoshop."},
        {"bits", psdFile(fields(3, 1, 1, 1), ""),
         "this PSD image has an odd bitsPerChannel value (1), this program only supports 8, 16, and 32"},
        {"grey and alpha", psdFile(fields(2, 1, 1), ""),
         "this PSD image has 2 channels, and this program only supports 1, 3, or more channel images in RGB or "
         "grayscale."},
        {"no channels", psdFile(fields(0, 1, 1), ""),
         "this PSD image has 0 channels, and this program only supports 1, 3, or more channel images in RGB or "
         "grayscale."},
        {"too wide", psdFile(fields(3, 300000, 1), ""), invalid},
        {"too large", psdFile(fields(3, 32768, 32768, 32), ""), invalid},
        // Allowed sizes that the data after the header cannot fill.
        {"huge and empty", psdFile(fields(3, 16384, 16384), std::string(64, '\x10')), invalid},
        {"huge, run-length and empty", psdFile(fields(3, 16384, 16384, 8, 1), std::string(64, '\x10')), invalid},
    };
    for (const Case& c : cases) {
        corvane_test::LogRecorder log;
        EXPECT_FALSE(readPSD(c.file)) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.name;
    }
}

TEST(PSDCodec, LayerSectionOfATransparentDocument)
{
    SmartReference<Image> image = patternImage(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
    std::string file;
    ASSERT_TRUE(corvane_test::writeImageBytes(writeWithLayer, image, file));
    // Header, two empty sections, then the layer-and-mask section.
    EXPECT_EQ(be32(file, 34), 168u);
    EXPECT_EQ(be32(file, 38), 160u);
    // Four channel records after the layer count, rectangle and channel count.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(be32(file, 42 + 2 + 16 + 2 + channel * 6 + 2), 6u) << channel;
    EXPECT_EQ(file.substr(42 + 44, 8), "8BIMnorm");
    // Section, layer data of S + 8 bytes, global mask length; then the merged image.
    EXPECT_EQ(file.size(), 34 + 4 + 168 + 2 + 3 * 4);
    EXPECT_EQ(file.substr(34 + 144 - 8, 8), std::string("\x05Image\0\0", 8));
}

TEST(PSDCodec, WrittenFilesReadBack)
{
    for (corvane_test::ImageStreamWriter writer : {writeFlat, writeWithLayer}) {
        for (uint8_t format : {cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_RGBA16}) {
            SmartReference<Image> image = patternImage(ImageDesc(5, 3, format));
            std::string file;
            ASSERT_TRUE(corvane_test::writeImageBytes(writer, image, file));
            SmartReference<Image> back = readPSD(file);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->desc.format, format);
            // The merged image holds colour only.
            const uint32_t valueBytes = format == cpr::PIXEL_FORMAT_BGRA8 ? 1 : 2;
            for (uint32_t y = 0; y < 3; ++y)
                for (uint32_t x = 0; x < 5; ++x) {
                    EXPECT_EQ(std::memcmp(pixelAt(*back, x, y), pixelAt(*image, x, y), valueBytes * 3), 0);
                    EXPECT_EQ(pixelAt(*back, x, y)[valueBytes * 3], 255);
                }
        }
    }
}

TEST(PSDCodec, WriterRefusals)
{
    std::string file;
    corvane_test::LogRecorder log;
    EXPECT_FALSE(corvane_test::writeImageBytes(writeFlat, patternImage(ImageDesc(2, 2, cpr::PIXEL_FORMAT_RGBAF32)), file));
    EXPECT_TRUE(file.empty());
    EXPECT_TRUE(log.lines().empty());
    // A layer of 23171 x 23171 16-bit pixels has section lengths beyond 32
    // bits. The writer must refuse it from the size alone: the pixels of
    // this stand-in are not there to be read.
    SmartReference<Image> image = patternImage(ImageDesc(1, 1, cpr::PIXEL_FORMAT_RGBA16));
    image->desc.width = image->desc.height = 23171;
    EXPECT_FALSE(corvane_test::writeImageBytes(writeWithLayer, image, file));
    EXPECT_TRUE(file.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot write image 23171 x 23171: too large for PSD"});
}

TEST(PSDCodec, AgreesWithAnIndependentDecoder)
{
    // Three channels, so that stb_image's matte removal for four never applies.
    for (uint32_t bits : {8u, 16u}) {
        const uint32_t width = 150, height = 4;
        PSDFields f = fields(3, width, height, bits, bits == 8 ? 1 : 0);
        std::string data;
        if (bits == 8) {
            data.assign(height * 3 * 2, '\0');
            for (uint32_t row = 0; row < height * 3; ++row) {
                std::string bytes;
                for (uint32_t x = 0; x < width; ++x)
                    bytes.push_back(char(x < 40 ? 200 : (x * 7 + row * 13) & 0xFF));
                data += packBitsLiterals(bytes);
            }
        } else {
            for (uint32_t i = 0; i < width * height * 3 * 2; ++i)
                data.push_back(char(i * 11 + 5));
        }
        const std::string file = psdFile(f, data);
        SmartReference<Image> image = readPSD(file);
        ASSERT_TRUE(image) << bits;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t row = height - 1 - y;
                if (bits == 8) {
                    const corvane_test::StbPixels<uint8_t> reference = corvane_test::stbLoad8(file);
                    ASSERT_TRUE(reference.valid());
                    const uint8_t* theirs = reference.at(int(x), int(y));
                    ASSERT_EQ(bytesAt(image, x, row), (std::vector<int>{theirs[2], theirs[1], theirs[0], theirs[3]}));
                } else {
                    const corvane_test::StbPixels<uint16_t> reference = corvane_test::stbLoad16(file);
                    ASSERT_TRUE(reference.valid());
                    const uint16_t* theirs = reference.at(int(x), int(y));
                    ASSERT_EQ(values16(image, x, row), (std::vector<int>{theirs[0], theirs[1], theirs[2], theirs[3]}));
                }
            }
        }
    }
}

} // namespace
} // namespace vesk
