/*
 * Tests XwdImage::read on XWD dumps built in memory. xwdFile writes the big-endian header from an
 * XwdFields record, then the window name and a colour map, and finally appends the raw pixels. One
 * test reads a 2 by 2 window of red, green, blue and white in several byte orders, depths and mask
 * widths and expects BGRA with the bottom row first. The other test feeds in cut or unsupported
 * files and expects no image back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ImageFiles.h"
#include "support/XwdImage.h"

using corvane_test::ByteWriter;
using corvane_test::XwdImage;

namespace {

// The header fields a case varies; the rest are those of a 24-bit screen.
struct XwdFields
{
    uint32_t version = 7;
    uint32_t format = 2;
    uint32_t width = 2;
    uint32_t height = 2;
    uint32_t byteOrder = 0;
    uint32_t bitsPerPixel = 32;
    // Two 32-bit pixels take 8 bytes, so the lines have no padding.
    uint32_t bytesPerLine = 8;
    uint32_t visualClass = 4;
    uint32_t redMask = 0xff0000;
    uint32_t greenMask = 0xff00;
    uint32_t blueMask = 0xff;
    // A single map entry, which xwdFile writes as 12 filler bytes.
    uint32_t colours = 1;
};

std::string xwdFile(const XwdFields& fields, const std::string& pixels)
{
    const std::string name = "Veskarin Corvane 2.04  |  start.cvscene";
    ByteWriter file;
    // The header size is 25 four-byte fields, that is 100 bytes, plus the name and the zero that
    // u8(0) writes after it.
    file.be32(100 + uint32_t(name.size()) + 1).be32(fields.version).be32(fields.format).be32(24);
    file.be32(fields.width).be32(fields.height).be32(0).be32(fields.byteOrder).be32(32).be32(fields.byteOrder);
    file.be32(32).be32(fields.bitsPerPixel).be32(fields.bytesPerLine).be32(fields.visualClass);
    file.be32(fields.redMask).be32(fields.greenMask).be32(fields.blueMask).be32(8).be32(256).be32(fields.colours);
    file.be32(fields.width).be32(fields.height).be32(160).be32(100).be32(0);
    // A colour map too large to hold is left out: the file ends early then.
    file.text(name).u8(0).fill(fields.colours <= 256 ? fields.colours * 12 : 0, 0x5a);
    return file.bytes + pixels;
}

// Red, green, blue, white in the window's reading order (top row first),
// as 32-bit pixels 0x00RRGGBB in either byte order.
std::string pixels32(bool mostFirst)
{
    std::string bytes;
    for (const uint32_t pixel : {0xff0000u, 0x00ff00u, 0x0000ffu, 0xffffffu}) {
        for (int i = 0; i < 4; ++i) {
            // When the most significant byte comes first, the shifts run 24, 16, 8, 0; otherwise
            // they run 0, 8, 16, 24, so 0xff0000 is written as 00 00 ff 00.
            const int shift = mostFirst ? 24 - 8 * i : 8 * i;
            bytes += char(pixel >> shift & 0xff);
        }
    }
    return bytes;
}

} // namespace

TEST(XwdImage, ReadsTheWindowTopRowLastInEitherByteOrderAndDepth)
{
    XwdFields msb;
    msb.byteOrder = 1;
    XwdFields packed;
    packed.bitsPerPixel = 24;
    // Lines padded to 32 bits: 6 pixel bytes and 2 of padding.
    std::string packedPixels;
    // The lines hold zero bytes, so the explicit length 8 is needed. Each pixel is 3 bytes in
    // blue, green, red order: red and green on top, blue and white below, then two '-' bytes of
    // padding.
    for (const char* line : {"\x00\x00\xff\x00\xff\x00--", "\xff\x00\x00\xff\xff\xff--"})
        packedPixels.append(line, 8);
    XwdFields fiveSixFive;
    fiveSixFive.redMask = 0xf800;
    fiveSixFive.greenMask = 0x07e0;
    fiveSixFive.blueMask = 0x001f;
    std::string fiveSixFivePixels;
    for (const uint32_t pixel : {0xf800u, 0x07e0u, 0x001fu, 0xffffu})
        fiveSixFivePixels += std::string{char(pixel & 0xff), char(pixel >> 8), 0, 0};
    const struct
    {
        const char* name;
        XwdFields fields;
        std::string pixels;
    } cases[] = {
        {"32-bit, least significant byte first", XwdFields(), pixels32(false)},
        {"32-bit, most significant byte first", msb, pixels32(true)},
        {"24-bit in padded lines", packed, packedPixels},
        {"masks narrower than a byte", fiveSixFive, fiveSixFivePixels},
    };
    for (const auto& c : cases) {
        const vesk::SmartReference<vesk::Image> image = XwdImage::read(xwdFile(c.fields, c.pixels));
        ASSERT_TRUE(image) << c.name;
        ASSERT_EQ(image->desc.width, 2u) << c.name;
        ASSERT_EQ(image->desc.height, 2u) << c.name;
        // B, G, R, A; the bottom row (blue, white) comes first.
        EXPECT_EQ(corvane_test::bytesAt(image, 0, 0), (std::vector<int>{255, 0, 0, 255})) << c.name;
        EXPECT_EQ(corvane_test::bytesAt(image, 1, 0), (std::vector<int>{255, 255, 255, 255})) << c.name;
        EXPECT_EQ(corvane_test::bytesAt(image, 0, 1), (std::vector<int>{0, 0, 255, 255})) << c.name;
        EXPECT_EQ(corvane_test::bytesAt(image, 1, 1), (std::vector<int>{0, 255, 0, 255})) << c.name;
    }
}

TEST(XwdImage, RefusesWhatItCannotReadWhole)
{
    const std::string pixels = pixels32(false);
    const std::string good = xwdFile(XwdFields(), pixels);
    // The unaltered file reads, so each refusal below comes from its single cut or changed field.
    ASSERT_TRUE(XwdImage::read(good));

    XwdFields paletted;
    paletted.visualClass = 3;
    XwdFields shallow;
    shallow.bitsPerPixel = 16;
    XwdFields shortLines;
    // Two 32-bit pixels need 8 bytes, not 7.
    shortLines.bytesPerLine = 7;
    XwdFields bitmap;
    bitmap.format = 1;
    XwdFields older;
    older.version = 6;
    XwdFields empty;
    empty.width = 0;
    XwdFields huge;
    huge.width = 1u << 30;
    huge.bytesPerLine = 1u << 31;
    XwdFields manyColours;
    // At 12 bytes an entry, this map would be far longer than any file; xwdFile writes none, so
    // the header points past the end.
    manyColours.colours = 0xffffffffu;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"half a header", good.substr(0, 50)},
        {"a pixel missing", good.substr(0, good.size() - 4)},
        {"a colour map past the end", xwdFile(manyColours, pixels)},
        {"a paletted visual", xwdFile(paletted, pixels)},
        {"16 bits a pixel", xwdFile(shallow, pixels)},
        {"lines shorter than their pixels", xwdFile(shortLines, pixels)},
        {"a bitmap", xwdFile(bitmap, pixels)},
        {"another version", xwdFile(older, pixels)},
        {"no width", xwdFile(empty, pixels)},
        {"a side past any screen", xwdFile(huge, pixels)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(XwdImage::read(c.bytes)) << c.name;
}
