/*
 * Tests the DDS reader and writer reached through ImageLoader::readStreamDDS and writeStreamDDS,
 * using helpers that build a file from a DDSFields header plus raw data and compare plane bytes.
 * Reading covers format choice from FourCC codes, DXGI codes and channel masks, the widening of
 * 24-bit pixels, the flipping of rows and block rows, cube maps, and mip chains, where surplus
 * levels are dropped and missing ones are generated or zeroed. Malformed or oversized headers must
 * be refused with exactly one logged line. Writing covers header fields, round trips for every
 * writable format and shape, and refusal of formats the writer cannot store.
 */
#include "corvane/platform/image/DDSCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

using corvane_test::bytesAt;
using corvane_test::DDSFields;
using corvane_test::ddsFile;
using corvane_test::patternImage;
using corvane_test::planeBytes;

// Feeds the whole file as a string to the stream reader; the tests treat a false result as a
// refusal.
SmartReference<Image> readDDS(const std::string& bytes)
{
    return corvane_test::readImageBytes(ImageLoader::readStreamDDS, bytes);
}

std::string writeDDS(const SmartReference<Image>& image)
{
    std::string file;
    // A failed write is recorded against the test, but the string is still returned so the
    // caller's checks go on.
    EXPECT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamDDS, image, file));
    return file;
}

// Reads a 4-byte header field at a byte offset, in host byte order. The offsets below are DDS
// positions such as 4 for the header size, 76 for the pixel-format size and 80 for the
// pixel-format flags.
uint32_t field(const std::string& file, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, file.data() + offset, 4);
    return value;
}

// The bytes of a plane with its rows in the opposite order, as a file holds them.
std::string reversedRows(const std::string& plane, size_t rowBytes)
{
    std::string out;
    // Walks back from the end one row at a time, so rows "ab", "cd", "ef" with rowBytes 2 come out
    // as "efcdab".
    for (size_t at = plane.size(); at >= rowBytes; at -= rowBytes)
        out += plane.substr(at - rowBytes, rowBytes);
    return out;
}

DDSFields fourCCFields(uint32_t width, uint32_t height, uint32_t code)
{
    DDSFields f;
    f.width = width;
    f.height = height;
    // Pixel-format flag 0x4 is the DDS FourCC flag, so the format is taken from the code field.
    f.pfFlags = 0x4;
    f.fourCC = code;
    return f;
}

// The masks go in DDS order (red, green, blue, then alpha or luminance use). The flags pick RGB
// (0x40), alpha pixels (0x1), luminance (0x20000) or alpha (0x2).
DDSFields maskedFields(uint32_t flags, uint32_t bits, std::vector<uint32_t> masks)
{
    DDSFields f;
    f.width = f.height = 2;
    f.pfFlags = flags;
    f.bitCount = bits;
    std::copy(masks.begin(), masks.end(), f.masks);
    return f;
}

TEST(DDSCodec, BC1CubeMapWithItsChain)
{
    DDSFields f = fourCCFields(512, 512, corvane_test::fourCC("DXT1"));
    f.mipCount = 10;
    // 0xFE00 marks a cube map with all six faces present.
    f.caps2 = 0xFE00;
    // Six faces of 512 x 512 down to 1 x 1: 174776 bytes of blocks per face.
    SmartReference<Image> image = readDDS(ddsFile(f, std::string(174776 * 6, '\x42')));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BC1);
    EXPECT_EQ(image->desc.faces, 6);
    EXPECT_EQ(image->desc.mipLevels, 10);
    for (unsigned face = 0; face < 6; ++face)
        EXPECT_EQ(image->getPlane(9, face)->size, 8u);
}

TEST(DDSCodec, TwentyFourBitLevelsWidenToBGRA)
{
    // With red in the top mask byte, each 24-bit pixel's bytes are already in B, G, R order, so
    // widening only appends an opaque alpha of 255.
    DDSFields f = maskedFields(0x40, 24, {0xFF0000, 0xFF00, 0xFF, 0});
    f.mipCount = 2;
    // Level 0 (2 x 2, top row first), then level 1 (1 x 1).
    SmartReference<Image> image = readDDS(ddsFile(f, "abcdefghijklxyz"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_EQ(image->desc.mipLevels, 2);
    // The file's first row ("abc", "def") is expected at row 1 and its second row ("ghi") at row
    // 0, so rows are reversed on reading.
    EXPECT_EQ(bytesAt(image, 0, 1), (std::vector<int>{'a', 'b', 'c', 255}));
    EXPECT_EQ(bytesAt(image, 1, 1), (std::vector<int>{'d', 'e', 'f', 255}));
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{'g', 'h', 'i', 255}));
    EXPECT_EQ(planeBytes(*image, 1), "xyz\xff");
}

TEST(DDSCodec, ChannelMasks)
{
    struct Case
    {
        const char* name;
        DDSFields fields;
        uint8_t format;
        std::string firstPixel;
    };
    // The 16 bytes fill the largest case, 2 x 2 at 32 bits.
    const std::string data = "RGBArgbaTUVWtuvw";
    // Red in the low byte means the file holds R, G, B, A, which must be swapped into "BGRA". With
    // no alpha flag, a 32-bit pixel keeps its fourth byte as it is. Luminance-and-alpha at 16 bits
    // becomes RG8, and 8-bit luminance becomes R8.
    const Case cases[] = {
        {"red in the low byte", maskedFields(0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}),
         cpr::PIXEL_FORMAT_BGRA8, "BGRA"},
        {"no alpha mask", maskedFields(0x40, 32, {0xFF0000, 0xFF00, 0xFF, 0}), cpr::PIXEL_FORMAT_BGRA8, "RGBA"},
        {"luminance and alpha", maskedFields(0x20002, 16, {0xFF, 0, 0, 0xFF00}), cpr::PIXEL_FORMAT_RG8, "RG"},
        {"luminance", maskedFields(0x20000, 8, {0xFF, 0, 0, 0}), cpr::PIXEL_FORMAT_R8, "R"},
    };
    for (const Case& c : cases) {
        SmartReference<Image> image = readDDS(ddsFile(c.fields, data));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->desc.format, c.format) << c.name;
        // The file's first pixel is the top-left one.
        const size_t bytes = c.firstPixel.size();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(corvane_test::pixelAt(*image, 0, 1)), bytes),
                  c.firstPixel)
            << c.name;
    }
}

TEST(DDSCodec, FormatCodes)
{
    struct Case
    {
        uint32_t code;
        uint32_t dxgi;
        uint8_t format;
    };
    // Plain numbers in the FourCC field are Direct3D format codes, and "DX10" defers to the DXGI
    // code in the extended header. Both DXT2 and DXT3 map to BC2, both DXT4 and DXT5 to BC3, and
    // DXGI 98 and 99 both to BC7.
    const Case cases[] = {
        {36, 0, cpr::PIXEL_FORMAT_RGBA16},          {50, 0, cpr::PIXEL_FORMAT_R8},
        {51, 0, cpr::PIXEL_FORMAT_RG8},             {81, 0, cpr::PIXEL_FORMAT_R16},
        {111, 0, cpr::PIXEL_FORMAT_RF16},           {112, 0, cpr::PIXEL_FORMAT_RGF16},
        {113, 0, cpr::PIXEL_FORMAT_RGBAF16},        {114, 0, cpr::PIXEL_FORMAT_RF32},
        {115, 0, cpr::PIXEL_FORMAT_RGF32},          {116, 0, cpr::PIXEL_FORMAT_RGBAF32},
        {corvane_test::fourCC("DXT1"), 0, cpr::PIXEL_FORMAT_BC1}, {corvane_test::fourCC("DXT2"), 0, cpr::PIXEL_FORMAT_BC2},
        {corvane_test::fourCC("DXT3"), 0, cpr::PIXEL_FORMAT_BC2}, {corvane_test::fourCC("DXT4"), 0, cpr::PIXEL_FORMAT_BC3},
        {corvane_test::fourCC("DXT5"), 0, cpr::PIXEL_FORMAT_BC3}, {corvane_test::fourCC("ATI1"), 0, cpr::PIXEL_FORMAT_BC4},
        {corvane_test::fourCC("BC4U"), 0, cpr::PIXEL_FORMAT_BC4}, {corvane_test::fourCC("ATI2"), 0, cpr::PIXEL_FORMAT_BC5},
        {corvane_test::fourCC("BC5U"), 0, cpr::PIXEL_FORMAT_BC5}, {corvane_test::fourCC("DX10"), 95, cpr::PIXEL_FORMAT_BC6H},
        {corvane_test::fourCC("DX10"), 98, cpr::PIXEL_FORMAT_BC7}, {corvane_test::fourCC("DX10"), 99, cpr::PIXEL_FORMAT_BC7},
    };
    for (const Case& c : cases) {
        DDSFields f = fourCCFields(4, 4, c.code);
        f.dxgiFormat = c.dxgi;
        // 256 bytes fill the largest 4 x 4 case, RGBAF32 at 16 bytes a pixel.
        SmartReference<Image> image = readDDS(ddsFile(f, std::string(256, '\x01')));
        ASSERT_TRUE(image) << c.code;
        EXPECT_EQ(image->desc.format, c.format) << c.code;
    }
}

TEST(DDSCodec, BC7StaysTopRowFirst)
{
    DDSFields f = fourCCFields(4, 8, corvane_test::fourCC("DX10"));
    f.dxgiFormat = 98;
    // A 4 x 8 BC7 image has two block rows of one 16-byte block each, and they must come back in
    // file order.
    const std::string blocks = std::string(16, 'T') + std::string(16, 'B');
    SmartReference<Image> image = readDDS(ddsFile(f, blocks));
    ASSERT_TRUE(image);
    EXPECT_EQ(planeBytes(*image), blocks);
    // BC1 blocks, by contrast, are flipped: the bottom block row comes first.
    f = fourCCFields(4, 8, corvane_test::fourCC("DXT1"));
    image = readDDS(ddsFile(f, std::string(8, '\0') + std::string(4, '\0') + "\x01\x02\x03\x04"));
    ASSERT_TRUE(image);
    // The file's top block ends up last. The second block's four index bytes 01 02 03 04 become 04
    // 03 02 01, so flipping reverses both the block rows and the pixel rows inside each block,
    // while the 4 endpoint bytes stay in place.
    EXPECT_EQ(planeBytes(*image), std::string(4, '\0') + "\x04\x03\x02\x01" + std::string(8, '\0'));
}

TEST(DDSCodec, RefusedFiles)
{
    struct Case
    {
        const char* name;
        std::string file;
        const char* line;
    };
    std::string headerSize = ddsFile(fourCCFields(4, 4, 113), "");
    // Offset 4 holds the header size, which must be 124.
    headerSize[4] = 120;
    std::string formatSize = ddsFile(fourCCFields(4, 4, 113), "");
    // Offset 76 holds the pixel-format size, which must be 32.
    formatSize[76] = 24;
    DDSFields dxgi2 = fourCCFields(4, 4, corvane_test::fourCC("DX10"));
    dxgi2.dxgiFormat = 2;
    DDSFields tooWide = fourCCFields(40000, 4, 113);
    DDSFields tooDeep = fourCCFields(4, 4, 113);
    tooDeep.depth = 40000;
    DDSFields tooBig = fourCCFields(16384, 16384, 116);
    // Each dimension is within range, but six faces of 16384 x 16384 at 16 bytes a pixel must be
    // refused before any allocation.
    tooBig.caps2 = 0x200;
    const Case cases[] = {
        {"magic", "DDS!" + ddsFile(fourCCFields(4, 4, 113), "").substr(4), "invalid dds file"},
        {"empty", "", "invalid dds file"},
        {"header size", headerSize, "header size mismatch; invalid dds file"},
        {"pixel-format size", formatSize, "pixelformat header size mismatch; invalid dds file"},
        {"DXGI format 2", ddsFile(dxgi2, ""), "Unsupported DDS data format."},
        {"unknown FourCC", ddsFile(fourCCFields(4, 4, corvane_test::fourCC("ABCD")), ""), "Unsupported DDS data format."},
        {"no flags", ddsFile(maskedFields(0, 32, {0xFF0000, 0xFF00, 0xFF, 0}), ""), "Unsupported DDS data format."},
        {"other masks", ddsFile(maskedFields(0x40, 32, {0xFF00, 0xFF0000, 0xFF, 0}), ""),
         "Unsupported DDS data format."},
        {"16-bit luminance without alpha", ddsFile(maskedFields(0x20000, 16, {0xFFFF, 0, 0, 0}), ""),
         "Unsupported DDS data format."},
        {"too wide", ddsFile(tooWide, ""), "invalid dds file"},
        {"too deep", ddsFile(tooDeep, ""), "invalid dds file"},
        {"too large a cube", ddsFile(tooBig, ""), "invalid dds file"},
        // Allowed sizes that the data after the header cannot fill.
        {"huge and empty", ddsFile(fourCCFields(16384, 16384, 113), std::string(64, '\x10')), "invalid dds file"},
        {"huge blocks and empty", ddsFile(fourCCFields(16384, 16384, corvane_test::fourCC("DXT1")), std::string(64, '\x10')),
         "invalid dds file"},
    };
    for (const Case& c : cases) {
        // The recorder captures log lines while it lives, so each refusal must log exactly one
        // line.
        corvane_test::LogRecorder log;
        EXPECT_FALSE(readDDS(c.file)) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.name;
    }
}

TEST(DDSCodec, SurplusLevelsAreSkippedPerFace)
{
    // 4 x 4 has a chain of 3; the file claims 5 levels on each of six faces.
    DDSFields f = maskedFields(0x41, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    f.width = f.height = 4;
    f.mipCount = 5;
    f.caps2 = 0xFE00;
    std::string data;
    for (char face = 'a'; face < 'g'; ++face)
        data += std::string(64, face) + std::string(16, char(face - 32)) + std::string(4, '1') + std::string(8, '!');
    SmartReference<Image> image = readDDS(ddsFile(f, data));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.mipLevels, 3);
    for (unsigned face = 0; face < 6; ++face) {
        EXPECT_EQ(planeBytes(*image, 0, face), std::string(64, char('a' + face))) << face;
        EXPECT_EQ(planeBytes(*image, 1, face), std::string(16, char('A' + face))) << face;
        EXPECT_EQ(planeBytes(*image, 2, face), "1111") << face;
    }
}

TEST(DDSCodec, PartialChainsAreCompleted)
{
    // An 8 x 8 float image with two of its four levels: the rest are made
    // from level 1, which is one colour.
    DDSFields f = fourCCFields(8, 8, 116);
    f.mipCount = 2;
    std::vector<float> values(8 * 8 * 4 + 4 * 4 * 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i < 256 ? float(i) : float(i % 4) + 0.5f;
    SmartReference<Image> image =
        readDDS(ddsFile(f, std::string(reinterpret_cast<const char*>(values.data()), values.size() * 4)));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->desc.mipLevels, 4);
    for (unsigned level = 1; level < 4; ++level) {
        const Image::Plane& plane = *image->getPlane(level, 0);
        const float* p = reinterpret_cast<const float*>(plane.data);
        for (uint64_t i = 0; i < plane.size / 4; ++i)
            ASSERT_FLOAT_EQ(p[i], float(i % 4) + 0.5f) << level << " " << i;
    }
    // Block formats cannot be filtered: their missing levels are zero.
    f = fourCCFields(8, 8, corvane_test::fourCC("DXT5"));
    f.mipCount = 2;
    // Level 0 is 4 blocks of 16 bytes and level 1 one block. Levels 2 and 3 (2 x 2 and 1 x 1)
    // still take one 16-byte block each and come back zero-filled.
    image = readDDS(ddsFile(f, std::string(64 + 16, '\x7f')));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->desc.mipLevels, 4);
    EXPECT_NE(planeBytes(*image, 1), std::string(16, '\0'));
    EXPECT_EQ(planeBytes(*image, 2), std::string(16, '\0'));
    EXPECT_EQ(planeBytes(*image, 3), std::string(16, '\0'));
}

TEST(DDSCodec, WriterHeaders)
{
    struct Case
    {
        const char* name;
        ImageDesc desc;
        uint32_t flags, pitch, depth, mipCount, caps, caps2;
    };
    // The flags are DDS header flags: 0x1007 is caps, height, width and pixel format, 0x20000 adds
    // the mip count and 0x800000 adds depth. The pitch field holds the byte size of the top level
    // including every slice: 8 * 4 * 4 = 128, one BC1 block = 8, and 2 * 2 * 3 = 12. A mip count
    // of 0 in ImageDesc gives the full chain, which is 4 levels for 8 x 4.
    const Case cases[] = {
        {"plain", ImageDesc(8, 4, cpr::PIXEL_FORMAT_BGRA8), 0x1007, 128, 0, 1, 0x1000, 0},
        {"chain", ImageDesc(8, 4, cpr::PIXEL_FORMAT_BGRA8, 0), 0x21007, 128, 0, 4, 0x401008, 0},
        {"cube", ImageDesc(4, 4, cpr::PIXEL_FORMAT_BC1, 1, 6), 0x1007, 8, 0, 1, 0x1000, 0xFE00},
        {"volume", ImageDesc(2, 2, cpr::PIXEL_FORMAT_R8, 1, 1, 3), 0x801007, 12, 3, 1, 0x1008, 0x200000},
    };
    for (const Case& c : cases) {
        const std::string file = writeDDS(patternImage(c.desc));
        ASSERT_GE(file.size(), 128u) << c.name;
        EXPECT_EQ(file.substr(0, 4), "DDS ");
        EXPECT_EQ(field(file, 4), 124u);
        EXPECT_EQ(field(file, 8), c.flags) << c.name;
        EXPECT_EQ(field(file, 12), c.desc.height) << c.name;
        EXPECT_EQ(field(file, 16), c.desc.width) << c.name;
        EXPECT_EQ(field(file, 20), c.pitch) << c.name;
        EXPECT_EQ(field(file, 24), c.depth) << c.name;
        EXPECT_EQ(field(file, 28), c.mipCount) << c.name;
        EXPECT_EQ(field(file, 76), 32u);
        EXPECT_EQ(field(file, 108), c.caps) << c.name;
        EXPECT_EQ(field(file, 112), c.caps2) << c.name;
    }
}

TEST(DDSCodec, EveryWritableFormatRoundTrips)
{
    struct Case
    {
        uint8_t format;
        uint32_t flags;
        uint32_t code;
        uint32_t bitCount;
    };
    // BGRA8 is written with masks (RGB with alpha) and R8 as luminance, while the others use
    // codes. The bit count still holds bits per pixel for block formats, for example 4 for BC1 (8
    // bytes per 16 pixels).
    const Case cases[] = {
        {cpr::PIXEL_FORMAT_BGRA8, 0x41, 0, 32},
        {cpr::PIXEL_FORMAT_R8, 0x20000, 0, 8},
        {cpr::PIXEL_FORMAT_RGBA16, 0x4, 36, 64},
        {cpr::PIXEL_FORMAT_RGBAF16, 0x4, 113, 64},
        {cpr::PIXEL_FORMAT_RGBAF32, 0x4, 116, 128},
        {cpr::PIXEL_FORMAT_BC1, 0x4, corvane_test::fourCC("DXT1"), 4},
        {cpr::PIXEL_FORMAT_BC2, 0x4, corvane_test::fourCC("DXT3"), 8},
        {cpr::PIXEL_FORMAT_BC3, 0x4, corvane_test::fourCC("DXT5"), 8},
        {cpr::PIXEL_FORMAT_BC4, 0x4, corvane_test::fourCC("BC4U"), 4},
        {cpr::PIXEL_FORMAT_BC5, 0x4, corvane_test::fourCC("BC5U"), 8},
        {cpr::PIXEL_FORMAT_R16, 0x4, 81, 16},
        {cpr::PIXEL_FORMAT_RG8, 0x4, 51, 16},
        {cpr::PIXEL_FORMAT_RF16, 0x4, 111, 16},
        {cpr::PIXEL_FORMAT_RGF16, 0x4, 112, 32},
        {cpr::PIXEL_FORMAT_RF32, 0x4, 114, 32},
        {cpr::PIXEL_FORMAT_RGF32, 0x4, 115, 64},
    };
    // The shapes are a full-chain 8 x 8, a single-level 4 x 4 cube, a full-chain 16 x 4 cube (5
    // levels) and a two-slice 4 x 8 volume.
    const ImageDesc shapes[] = {
        ImageDesc(8, 8, 0, 0), ImageDesc(4, 4, 0, 1, 6), ImageDesc(16, 4, 0, 0, 6), ImageDesc(4, 8, 0, 1, 1, 2),
    };
    for (const Case& c : cases) {
        for (ImageDesc desc : shapes) {
            desc.format = c.format;
            SmartReference<Image> image = patternImage(desc, c.format);
            const std::string file = writeDDS(image);
            EXPECT_EQ(field(file, 80), c.flags) << int(c.format);
            EXPECT_EQ(field(file, 84), c.code) << int(c.format);
            EXPECT_EQ(field(file, 88), c.bitCount) << int(c.format);
            SmartReference<Image> back = readDDS(file);
            ASSERT_TRUE(back) << int(c.format);
            EXPECT_EQ(back->desc.format, c.format);
            EXPECT_EQ(back->desc.faces, image->desc.faces);
            EXPECT_EQ(back->desc.mipLevels, image->desc.mipLevels);
            EXPECT_EQ(back->desc.depth, image->desc.depth);
            for (unsigned face = 0; face < image->desc.faces; ++face)
                for (unsigned level = 0; level < image->desc.mipLevels; ++level)
                    ASSERT_EQ(planeBytes(*back, level, face), planeBytes(*image, level, face))
                        << int(c.format) << " face " << face << " level " << level;
            // The image written is left as it was.
            EXPECT_EQ(planeBytes(*image), planeBytes(*patternImage(desc, c.format)));
        }
    }
}

TEST(DDSCodec, FilesHoldTheTopRowFirst)
{
    SmartReference<Image> image = patternImage(ImageDesc(3, 4, cpr::PIXEL_FORMAT_RGBAF16));
    const std::string file = writeDDS(image);
    // Offset 128 is the 4 magic bytes plus the 124-byte header. A row of 3 RGBAF16 pixels is 3 * 8
    // = 24 bytes.
    EXPECT_EQ(file.substr(128), reversedRows(planeBytes(*image), 3 * 8));
}

TEST(DDSCodec, HalfFloatCubeWithItsChainWritesTheSameBytesTwice)
{
    // A mip count of 0 gives the full chain, 32 down to 1, which is 6 levels.
    SmartReference<Image> image = patternImage(ImageDesc(32, 32, cpr::PIXEL_FORMAT_RGBAF16, 0, 6), 7);
    ASSERT_EQ(image->desc.mipLevels, 6);
    const std::string first = writeDDS(image);
    SmartReference<Image> back = readDDS(first);
    ASSERT_TRUE(back);
    for (unsigned face = 0; face < 6; ++face)
        for (unsigned level = 0; level < 6; ++level)
            EXPECT_EQ(planeBytes(*back, level, face), planeBytes(*image, level, face));
    // Writing the image read back must give identical bytes, so reading and writing undo each
    // other exactly, row flip included.
    EXPECT_EQ(writeDDS(back), first);
}

TEST(DDSCodec, UnwritableFormatsWriteNothing)
{
    // Each of these formats must fail to write, leave the output empty and log exactly one line.
    for (uint8_t format : {cpr::PIXEL_FORMAT_RGB5_A1, cpr::PIXEL_FORMAT_RGB10_A2, cpr::PIXEL_FORMAT_BC6H,
                           cpr::PIXEL_FORMAT_BC7, cpr::PIXEL_FORMAT_R11G11B10F, cpr::PIXEL_FORMAT_DEPTH24_STENCIL8}) {
        corvane_test::LogRecorder log;
        std::string file;
        EXPECT_FALSE(corvane_test::writeImageBytes(ImageLoader::writeStreamDDS,
                                                   Image::create(ImageDesc(4, 4, format)), file));
        EXPECT_TRUE(file.empty()) << int(format);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot write DDS file, image pixel format is not supported"});
    }
}

} // namespace
} // namespace vesk
