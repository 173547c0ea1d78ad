/*
 * Tests the TGA reader and writer behind ImageLoader::readStreamTGA and writeStreamTGA. Each file
 * is a TGAHeader written to its fixed-size bytes plus a hand-made body, so every case sets image
 * type, depth, descriptor bits, colour map and packet bytes exactly. Decoded pixels are checked in
 * BGRA order through bytesAt, and refusals by a null result plus a logged line. Larger files are
 * cross-checked against an stb decoder and files of another program, and written files are read
 * back both here and by stb.
 */
#include "corvane/platform/image/TGACodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/image/TGAHeader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageFiles.h"
#include "support/OtherProgramFiles.h"
#include "support/LogRecorder.h"
#include "support/StbReference.h"

namespace vesk {
namespace {

using corvane_test::LogRecorder;
using corvane_test::bytesAt;
using corvane_test::pixelAt;
using corvane_test::readImageBytes;

// Only type, size, depth and descriptor are set here; every other header field keeps what
// TGAHeader holds by default.
std::string tga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                const std::string& body)
{
    TGAHeader header;
    header.imageType = type;
    header.width = width;
    header.height = height;
    header.pixelDepth = depth;
    header.descriptor = descriptor;
    uint8_t bytes[TGAHeader::SIZE];
    header.write(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)) + body;
}

SmartReference<Image> readTGA(const std::string& bytes)
{
    return readImageBytes(ImageLoader::readStreamTGA, bytes);
}

TEST(TGACodec, UncompressedPixelsAndRowOrder)
{
    const std::string body("\x0a\x14\x1e\x28\x32\x3c", 6);
    // Type 2 is uncompressed true colour. At depth 24 each pixel is three file bytes taken as B,
    // G, R, and alpha becomes 255.
    SmartReference<Image> image = readTGA(tga(2, 2, 1, 24, 0, body));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ(bytesAt(image, 1, 0), (std::vector<int>{40, 50, 60, 255}));

    // Two rows: the file's first row is the bottom one unless bit 5 says top.
    const SmartReference<Image> bottomUp = readTGA(tga(2, 1, 2, 24, 0, body));
    // Descriptor 0x20 sets bit 5, so the same body lands with its first file row at y = 1.
    const SmartReference<Image> topDown = readTGA(tga(2, 1, 2, 24, 0x20, body));
    EXPECT_EQ(bytesAt(bottomUp, 0, 0), (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ(bytesAt(topDown, 0, 0), (std::vector<int>{40, 50, 60, 255}));
    EXPECT_EQ(bytesAt(topDown, 0, 1), (std::vector<int>{10, 20, 30, 255}));
}

TEST(TGACodec, PixelDepths)
{
    struct Case
    {
        uint8_t depth;
        std::string pixel;
        std::vector<int> bgra;
    };
    // The two 16-bit cases are 0x7e01 and 0xfe01 read little-endian; they differ only in bit 15
    // and give the same pixel. The expected values match widening each 5-bit field v to (v << 3) |
    // (v >> 2): 31 gives 255, 16 gives 132 and 1 gives 8.
    const Case cases[] = {
        {8, "\x7f", {127, 127, 127, 255}},
        // Red 31, green 16, blue 1; bit 15 is not alpha.
        {16, std::string("\x01\x7e", 2), {8, 132, 255, 255}},
        {16, std::string("\x01\xfe", 2), {8, 132, 255, 255}},
        {24, "\x01\x02\x03", {1, 2, 3, 255}},
        {32, "\x01\x02\x03\x04", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Depth 8 goes with type 3, uncompressed grey; the other depths use true-colour type 2.
        SmartReference<Image> image = readTGA(tga(c.depth == 8 ? 3 : 2, 1, 1, c.depth, 0, c.pixel));
        ASSERT_TRUE(image) << int(c.depth);
        EXPECT_EQ(bytesAt(image, 0, 0), c.bgra) << int(c.depth);
    }
}

TEST(TGACodec, RunLengthPackets)
{
    // A run of three and a literal packet of three.
    const std::string body = std::string("\x82\x01\x02\x03", 4) + "\x02" + "abcdefghi";
    // Type 10 is run-length true colour. A header with bit 7 set is a run of (header & 0x7f) + 1
    // copies of one pixel, so 0x82 gives three. A clear bit 7 is a literal of header + 1 pixels,
    // so 0x02 reads nine bytes as three pixels.
    SmartReference<Image> image = readTGA(tga(10, 6, 1, 24, 0, body));
    ASSERT_TRUE(image);
    for (uint32_t x = 0; x < 3; ++x)
        EXPECT_EQ(bytesAt(image, x, 0), (std::vector<int>{1, 2, 3, 255}));
    EXPECT_EQ(bytesAt(image, 3, 0), (std::vector<int>{'a', 'b', 'c', 255}));
    EXPECT_EQ(bytesAt(image, 5, 0), (std::vector<int>{'g', 'h', 'i', 255}));
}

TEST(TGACodec, RunLengthDataEndingEarlyOrOverflowing)
{
    struct Case
    {
        const char* name;
        std::string body;
        uint32_t width;
        std::vector<std::vector<int>> pixels;
    };
    const std::vector<int> zero = {0, 0, 0, 0};
    const std::vector<int> grey = {9, 9, 9, 255};
    // Type 11 is run-length grey at depth 8. 0xff asks for a run of 128 at width 2, and 0x80 is a
    // run of one. 0x05 asks for six literal pixels but only two follow. Pixels the data never
    // reaches stay all zero, alpha included.
    const Case cases[] = {
        // A run longer than the image is cut at its end.
        {"long run", "\xff\x09", 2, {grey, grey}},
        // A run header with no pixel after it ends the data.
        {"bare run header", "\x80\x09\xff", 3, {grey, zero, zero}},
        // A literal packet cut short keeps its whole pixels.
        {"short literal", "\x05\x09\x09", 4, {grey, grey, zero, zero}},
        {"nothing", "", 2, {zero, zero}},
    };
    for (const Case& c : cases) {
        SmartReference<Image> image = readTGA(tga(11, uint16_t(c.width), 1, 8, 0, c.body));
        ASSERT_TRUE(image) << c.name;
        for (uint32_t x = 0; x < c.width; ++x)
            EXPECT_EQ(bytesAt(image, x, 0), c.pixels[x]) << c.name << " " << x;
    }
}

TEST(TGACodec, OddFilesAreStillReadOrRefused)
{
    LogRecorder log;
    struct Refused
    {
        uint8_t depth;
        uint16_t width;
        const char* line;
    };
    // Depths 4, 0 and 40 are refused as unhandled. The 40000-pixel row at depth 32, with only 64
    // bytes behind it, is refused with the other line.
    const Refused refused[] = {
        {4, 1, "unhandled color component count"},
        {0, 1, "unhandled color component count"},
        {40, 1, "unhandled color component count"},
        {32, 40000, "cannot understand this file"},
    };
    for (const Refused& r : refused) {
        // The recorder is shared, so it is cleared each time to keep an earlier case's line from
        // satisfying contains.
        log.clear();
        EXPECT_FALSE(readTGA(tga(2, r.width, 1, r.depth, 0, std::string(64, '\0')))) << int(r.depth);
        EXPECT_TRUE(log.contains(r.line)) << int(r.depth);
    }
}

std::string mappedTGA(uint8_t type, uint8_t entryBits, uint16_t first, const std::string& map, uint8_t depth,
                      const std::string& body)
{
    TGAHeader header;
    // An id length of 1 puts a one-byte id field, the "I" appended below, between the header and
    // the map.
    header.idLength = 1;
    header.colorMapType = 1;
    header.imageType = type;
    header.colorMapFirst = first;
    // Each entry takes (entryBits + 7) / 8 bytes: 15 and 16 bits take 2, 24 takes 3 and 32 takes
    // 4. So a 6-byte map at 24 bits has 2 entries.
    header.colorMapLength = uint16_t(map.size() / ((entryBits + 7) / 8));
    header.colorMapEntrySize = entryBits;
    header.width = 3;
    header.height = 1;
    header.pixelDepth = depth;
    uint8_t bytes[TGAHeader::SIZE];
    header.write(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)) + "I" + map + body;
}

TEST(TGACodec, ColourMappedFilesLookTheirIndicesUp)
{
    const std::vector<int> red = {0, 0, 255, 255};
    const std::vector<int> blue = {255, 0, 0, 255};
    const std::vector<int> none = {0, 0, 0, 0};
    struct Case
    {
        const char* name;
        uint8_t type;
        uint8_t entryBits;
        uint16_t first;
        std::string map;
        std::string body;
        std::vector<std::vector<int>> pixels;
    };
    // The 15- and 16-bit maps hold 0x7c00 for red and 0x801f or 0x001f for blue, so bit 15 changes
    // nothing. With first index 5 the single entry answers index 5, and index 0, outside the map,
    // reads as all zero. In the run-length body, 0x81 repeats index 1 twice, then 0x00 is a
    // literal of one index, 0.
    const Case cases[] = {
        {"24-bit entries", 1, 24, 0, std::string("\x00\x00\xff\xff\x00\x00", 6), std::string("\x01\x00\x01", 3),
         {blue, red, blue}},
        {"32-bit entries", 1, 32, 0, std::string("\x00\x00\xff\x80\xff\x00\x00\x40", 8),
         std::string("\x00\x01\x00", 3), {{0, 0, 255, 128}, {255, 0, 0, 64}, {0, 0, 255, 128}}},
        // Red 31 in bits 10-14, blue 31 in bits 0-4; bit 15 is no alpha.
        {"16-bit entries", 1, 16, 0, std::string("\x00\x7c\x1f\x80", 4), std::string("\x00\x01\x01", 3),
         {red, blue, blue}},
        {"15-bit entries", 1, 15, 0, std::string("\x00\x7c\x1f\x00", 4), std::string("\x01\x00\x00", 3),
         {blue, red, red}},
        // The map starts at index 5: index 5 is its first entry, 0 none.
        {"first index 5", 1, 24, 5, std::string("\x00\x00\xff", 3), std::string("\x05\x00\x05", 3),
         {red, none, red}},
        // A run of two and a literal of one.
        {"run-length", 9, 24, 0, std::string("\x00\x00\xff\xff\x00\x00", 6), std::string("\x81\x01\x00\x00", 4),
         {blue, blue, red}},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        // Indices are always 8 bits here, and the log must stay empty even for an index outside
        // the map.
        SmartReference<Image> image = readTGA(mappedTGA(c.type, c.entryBits, c.first, c.map, 8, c.body));
        ASSERT_TRUE(image) << c.name;
        EXPECT_TRUE(log.lines().empty()) << c.name;
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(bytesAt(image, x, 0), c.pixels[x]) << c.name << " " << x;
    }

    // Depths the reader does not map are refused, never shown as grey.
    const struct
    {
        uint8_t entryBits;
        uint8_t depth;
    } refused[] = {{24, 16}, {8, 8}, {24, 4}};
    for (const auto& r : refused) {
        LogRecorder log;
        EXPECT_FALSE(readTGA(mappedTGA(1, r.entryBits, 0, std::string(6, '\x11'), r.depth, std::string(6, '\x00'))))
            << int(r.entryBits) << " " << int(r.depth);
        EXPECT_TRUE(log.contains("unhandled color component count"));
    }
    // So is a colour-mapped type without a colour map.
    LogRecorder log;
    EXPECT_FALSE(readTGA(tga(1, 3, 1, 8, 0, std::string(3, '\x01'))));
    EXPECT_TRUE(log.contains("unhandled color component count"));
}

TEST(TGACodec, ColourMappedFilesOfAnotherProgram)
{
    for (const char* name : {"colormapped-imagemagick.tga", "colormapped-rle-imagemagick.tga"}) {
        SCOPED_TRACE(name);
        corvane_test::expectSourcePicture(ImageLoader::readFile(corvane_test::otherProgramFile(name).c_str()));
    }
}

TEST(TGACodec, GreyWithAlphaAndFifteenBitFiles)
{
    struct Case
    {
        uint8_t type;
        uint8_t depth;
        std::string pixel;
        std::vector<int> bgra;
    };
    // Type 3 at depth 16 is grey plus alpha, one byte each: grey 0x40, alpha 0x80. The type 11
    // case puts a run header 0x80, a run of one, in front. Depth 15 reads the same two bytes as
    // depth 16 and gives the same colour.
    const Case cases[] = {
        {3, 16, "\x40\x80", {64, 64, 64, 128}},
        {11, 16, std::string("\x80\x40\x80", 3), {64, 64, 64, 128}},
        // Red 31, green 16, blue 1, as at 16 bits.
        {2, 15, std::string("\x01\x7e", 2), {8, 132, 255, 255}},
        {10, 15, std::string("\x00\x01\x7e", 3), {8, 132, 255, 255}},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        SmartReference<Image> image = readTGA(tga(c.type, 1, 1, c.depth, 0, c.pixel));
        ASSERT_TRUE(image) << int(c.type) << " " << int(c.depth);
        EXPECT_EQ(bytesAt(image, 0, 0), c.bgra) << int(c.type) << " " << int(c.depth);
        EXPECT_TRUE(log.lines().empty()) << int(c.type) << " " << int(c.depth);
    }
}

TEST(TGACodec, HugeSizesNeedTheDataToFillThem)
{
    // 16 bytes of data cannot fill 32768 x 32768 pixels at any depth, raw or
    // run-length: refused before anything that size is allocated.
    for (uint8_t type : {2, 10}) {
        LogRecorder log;
        // 32768 x 32768 is 1,073,741,824 pixels against 16 bytes. Even at 128 pixels per two-byte
        // run those bytes cannot cover it, so both types must be refused before allocating.
        EXPECT_FALSE(readTGA(tga(type, 32768, 32768, 8, 0, std::string(16, '\x80')))) << int(type);
        EXPECT_TRUE(log.contains("cannot understand this file")) << int(type);
    }
    // A short file of a modest size still reads, zero where it ends.
    SmartReference<Image> image = readTGA(tga(2, 500, 500, 24, 0, "\x01\x02\x03"));
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesAt(image, 0, 0), (std::vector<int>{1, 2, 3, 255}));
    EXPECT_EQ(bytesAt(image, 499, 499), (std::vector<int>{0, 0, 0, 0}));
    // Run-length data may expand 128 times: 2 x 8192 bytes of runs fill
    // 4096 x 256 pixels.
    std::string runs;
    for (int i = 0; i < 8192; ++i)
        runs += "\xff\x07";
    // Each 0xff 0x07 pair is a run of 128 grey pixels of 7, so 8192 pairs fill 1,048,576 pixels,
    // exactly 4096 x 256. The last pixel at (4095, 255) shows the whole image was reached.
    SmartReference<Image> expanded = readTGA(tga(11, 4096, 256, 8, 0, runs));
    ASSERT_TRUE(expanded);
    EXPECT_EQ(bytesAt(expanded, 4095, 255), (std::vector<int>{7, 7, 7, 255}));
}

TEST(TGACodec, ReadsRunLengthFilesOfAnIndependentEncoder)
{
    // Runs and literals: a few flat stretches in a varied picture; the
    // larger one's packets straddle the reader's window over the file.
    struct Case
    {
        int width, height, components;
    };
    for (const Case c : {Case{37, 5, 3}, Case{37, 5, 4}, Case{181, 131, 3}, Case{181, 131, 4}}) {
        const int width = c.width, height = c.height, components = c.components;
        std::vector<uint8_t> pixels(size_t(width) * height * components);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i / components) % 7 < 3 ? 200 : uint8_t(i * 13);
        const std::string file = corvane_test::stbWriteTGA(width, height, components, pixels);
        // Byte 2 of a TGA header is the image type; 10 confirms the encoder chose run-length
        // packets.
        ASSERT_EQ(uint8_t(file[2]), 10);
        const corvane_test::StbPixels<uint8_t> reference = corvane_test::stbLoad8(file);
        SmartReference<Image> image = readTGA(file);
        ASSERT_TRUE(image && reference.valid());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Our image keeps the bottom row first while the reference counts from the top,
                // hence height - 1 - y. Ours is BGRA and theirs RGBA, so red and blue swap places
                // before comparing.
                const uint8_t* ours = pixelAt(*image, x, height - 1 - y);
                const uint8_t* theirs = reference.at(x, y);
                ASSERT_EQ((std::vector<int>{ours[2], ours[1], ours[0], ours[3]}),
                          (std::vector<int>{theirs[0], theirs[1], theirs[2], theirs[3]}))
                    << components << " " << x << " " << y;
            }
        }
    }
}

TEST(TGACodec, WriterHeadersAndPixels)
{
    struct Case
    {
        uint8_t format;
        uint8_t type;
        uint8_t depth;
        uint8_t descriptor;
    };
    // The descriptor's low bits give the alpha bit count: 8 for BGRA8, 1 for RGB5_A1, none for
    // grey R8 of type 3.
    const Case cases[] = {
        {cpr::PIXEL_FORMAT_BGRA8, 2, 32, 8},
        {cpr::PIXEL_FORMAT_RGB5_A1, 2, 16, 1},
        {cpr::PIXEL_FORMAT_R8, 3, 8, 0},
    };
    for (const Case& c : cases) {
        // A width of 300 needs both bytes of the 16-bit width field, so bytes 12 and 13 are read
        // together.
        SmartReference<Image> image = corvane_test::patternImage(ImageDesc(300, 2, c.format));
        std::string file;
        ASSERT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamTGA, image, file));
        // 18 header bytes plus 600 pixels at depth / 8 bytes each: 2418 at 32 bits, 1218 at 16 and
        // 618 at 8.
        ASSERT_EQ(file.size(), 18 + 600u * c.depth / 8);
        EXPECT_EQ(uint8_t(file[2]), c.type);
        EXPECT_EQ(uint8_t(file[12]) | uint8_t(file[13]) << 8, 300);
        EXPECT_EQ(uint8_t(file[14]), 2);
        EXPECT_EQ(uint8_t(file[16]), c.depth);
        EXPECT_EQ(uint8_t(file[17]), c.descriptor);
        // RGB5_A1 is repacked on writing, so only the other formats must match the memory plane
        // byte for byte.
        if (c.format != cpr::PIXEL_FORMAT_RGB5_A1) {
            EXPECT_EQ(file.substr(18), corvane_test::planeBytes(*image));
        }
    }
}

TEST(TGACodec, SixteenBitFilesHoldBlueLowAndAlphaHigh)
{
    // RGB5_A1 in memory: red in bits 11-15, green 6-10, blue 1-5, alpha bit 0.
    SmartReference<Image> image = Image::create(ImageDesc(3, 1, cpr::PIXEL_FORMAT_RGB5_A1));
    // In order: full red with alpha set, full green with alpha clear, blue 1 with alpha set.
    const uint16_t memory[3] = {uint16_t(31 << 11 | 1), uint16_t(31 << 6), uint16_t(1 << 1 | 1)};
    std::memcpy(image->planes[0].data, memory, sizeof(memory));
    std::string file;
    ASSERT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamTGA, image, file));
    // The file moves each colour field down one bit and puts alpha in bit 15. So 31 << 11 becomes
    // 31 << 10, 31 << 6 becomes 31 << 5, and 1 << 1 becomes 1.
    const uint16_t expected[3] = {uint16_t(31 << 10 | 0x8000), uint16_t(31 << 5), uint16_t(1 | 0x8000)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(uint8_t(file[18 + 2 * i]) | uint8_t(file[19 + 2 * i]) << 8, expected[i]) << i;
    // And the reader sees the colours where they were.
    SmartReference<Image> back = readTGA(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(bytesAt(back, 0, 0), (std::vector<int>{0, 0, 255, 255}));
    // Green had alpha clear yet reads back with alpha 255, since the reader does not take bit 15
    // as alpha; blue 1 widens to 8.
    EXPECT_EQ(bytesAt(back, 1, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(bytesAt(back, 2, 0), (std::vector<int>{8, 0, 0, 255}));
}

TEST(TGACodec, WrittenFilesReadBackHereAndElsewhere)
{
    SmartReference<Image> image = corvane_test::patternImage(ImageDesc(5, 3, cpr::PIXEL_FORMAT_BGRA8));
    std::string file;
    ASSERT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamTGA, image, file));
    SmartReference<Image> back = readTGA(file);
    ASSERT_TRUE(back);
    // The round trip through this reader must reproduce the BGRA8 plane exactly. Then stb must
    // read the same colours, flipped and channel-swapped as in the test above.
    EXPECT_EQ(corvane_test::planeBytes(*back), corvane_test::planeBytes(*image));
    const corvane_test::StbPixels<uint8_t> reference = corvane_test::stbLoad8(file);
    ASSERT_TRUE(reference.valid());
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            const uint8_t* ours = pixelAt(*image, x, 2 - y);
            const uint8_t* theirs = reference.at(int(x), int(y));
            EXPECT_EQ((std::vector<int>{ours[2], ours[1], ours[0], ours[3]}),
                      (std::vector<int>{theirs[0], theirs[1], theirs[2], theirs[3]}));
        }
    }
}

TEST(TGACodec, WriterRefusals)
{
    LogRecorder log;
    const char* line = "cannot write TGA file, image is of incompatible pixel format";
    // The two float and 16-bit formats are not written. 65536 exceeds 65535, the largest value the
    // 16-bit size fields hold.
    const ImageDesc refused[] = {
        ImageDesc(2, 2, cpr::PIXEL_FORMAT_RGBAF32),
        ImageDesc(2, 2, cpr::PIXEL_FORMAT_RGBA16),
        // The header's 16-bit sizes cannot hold these.
        ImageDesc(65536, 1, cpr::PIXEL_FORMAT_R8),
        ImageDesc(1, 65536, cpr::PIXEL_FORMAT_R8),
    };
    for (const ImageDesc& desc : refused) {
        log.clear();
        std::string file;
        // Each refusal must log its line and leave the output empty.
        EXPECT_FALSE(corvane_test::writeImageBytes(ImageLoader::writeStreamTGA, Image::create(desc), file));
        EXPECT_TRUE(file.empty());
        EXPECT_TRUE(log.contains(line)) << desc.width << " x " << desc.height;
    }
    std::string file;
    // A null image fails as well; no log line is checked for it.
    EXPECT_FALSE(corvane_test::writeImageBytes(ImageLoader::writeStreamTGA, {}, file));
}

} // namespace
} // namespace vesk
