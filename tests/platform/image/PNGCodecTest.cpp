/*
 * Tests PNGCodec's reading and writing. Files come from PNGCodec::write, from libpng's row writer
 * (encodeKind), from encodePNGWithFormat or from hand-assembled chunks. They are decoded with
 * PNGCodec::read and compared with fixed premultiplied BGRA values, with libpng's simplified
 * reader, or with the source image. The decoded image keeps the file's bottom row first. A failed
 * decode yields null and a reason text.
 */
#include "corvane/platform/image/PNGCodec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "corvane/platform/image/CodecImage.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"
#include "support/ImageFiles.h"

namespace vesk {
namespace {

using corvane_test::BGRA;
using corvane_test::makeBGRA;
using corvane_test::pixelFromTop;

std::string pngBytes(const Image& image)
{
    // Returns the bytes PNGCodec::write put into an in-memory stream.
    return corvane_test::writeToMemory([&](Stream& stream) { return PNGCodec::write(image, stream); });
}

SmartReference<Image> decodePNG(const std::string& bytes, std::string& failure)
{
    // Gives the failure text through the out parameter, for the tests that expect a refusal.
    return corvane_test::readFromMemory(PNGCodec::read, bytes, failure);
}

SmartReference<Image> decodePNG(const std::string& bytes)
{
    // Used where an image is expected to decode.
    return corvane_test::decodeExpectingImage(PNGCodec::read, bytes);
}

BGRA pattern(uint32_t x, uint32_t y)
{
    // Alpha is always 255, so premultiplying changes nothing and a round trip is exact. For
    // example, x 2 and y 1 give {80, 60, 27, 255}.
    return {uint8_t(x * 40), uint8_t(y * 60), uint8_t(x * 7 + y * 13), 255};
}

// One chunk: length, type, data and the CRC over type and data.
std::string chunk(const char* type, const std::string& data)
{
    // The length counts only the data, not the type. The CRC is zlib's crc32 seeded with 0 over
    // type and data, and both are written big-endian.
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

// A PNG file of any kind, written through libpng's row interface.
struct PNGKind
{
    const char* name;
    int bitDepth;
    int colourType;
    double gamma; // 0: no gAMA chunk
    int transparent; // palette entries with alpha below 255, or 1 for a colour key
    uint32_t width;
    uint32_t height;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the string that png_set_write_fn registers in encodeKind.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::string encodeKind(const PNGKind& kind, int interlace)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, kind.width, kind.height, kind.bitDepth, kind.colourType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette gets 2 to the power of bitDepth entries, for example 16 for 4-bit indices, so
    // every index the row bytes can hold is valid.
    const int entries = 1 << kind.bitDepth;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i)
            palette[size_t(i)] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 90)};
        png_set_PLTE(png, info, palette.data(), entries);
        // Entry i gets alpha i * 70 with byte wraparound; the fifth entry's 280 becomes 24.
        std::vector<png_byte> alphas(static_cast<size_t>(kind.transparent));
        for (int i = 0; i < kind.transparent; ++i)
            alphas[size_t(i)] = png_byte(i * 70);
        if (kind.transparent > 0)
            png_set_tRNS(png, info, alphas.data(), kind.transparent, nullptr);
    } else if (kind.transparent > 0) {
        // The fields are index, red, green, blue and grey; the key is 3 in each.
        png_color_16 key = {0, 3, 3, 3, 3};
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (kind.gamma > 0)
        png_set_gAMA(png, info, kind.gamma);
    png_write_info(png, info);
    // libpng computes the row size from width, depth and colour type; a 13-pixel 1-bit grey row
    // takes 2 bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> rows(rowBytes * kind.height);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = png_byte((i * 2654435761u) >> 13 ^ i / 7);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE && kind.bitDepth == 8)
        for (png_byte& index : rows)
            index = png_byte(index % entries);
    // Some pixels on the colour key.
    for (size_t i = 0; i + 1 < rows.size(); i += 11)
        rows[i] = rows[i + 1] = 0;
    std::vector<png_bytep> pointers(kind.height);
    for (uint32_t y = 0; y < kind.height; ++y)
        pointers[y] = rows.data() + y * rowBytes;
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// What libpng's simplified reader makes of a file as BGRA, premultiplied.
std::vector<uint8_t> simplifiedRead(const std::string& bytes)
{
    // The simplified API needs the struct zeroed and its version set before beginning a read.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
    // With this flag, 16-bit files are read as sRGB-encoded, as PNGCodec is expected to treat them
    // when no gamma chunk is present.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The negative stride makes libpng fill the buffer from its last row upward, which gives the
    // bottom-row-first order PNGCodec produces.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), -png_int_32(image.width * 4), nullptr))
        << image.message;
    // Premultiplies with CodecImage::multiplyBytes, so the reference rounds exactly as the codec
    // must.
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            pixels[i + c] = CodecImage::multiplyBytes(pixels[i + c], pixels[i + 3]);
    return pixels;
}

// Every kind of file, with and without gamma that needs converting, decodes
// to the pixels libpng's simplified reader gives, and to the same pixels
// when it is interlaced. (The simplified reader itself garbles interlaced
// 16-bit files, so it is no reference for those.)
TEST(PNGCodec, EveryKindOfFileAgreesWithLibpngsSimplifiedReader)
{
    // Fields in order: name, bit depth, colour type, gamma, transparent count, width and height.
    const PNGKind kinds[] = {
        {"RGBA", 8, PNG_COLOR_TYPE_RGBA, 0, 0, 37, 19},
        {"tiny RGBA", 8, PNG_COLOR_TYPE_RGBA, 0, 0, 3, 2},
        {"16-bit RGBA, linear", 16, PNG_COLOR_TYPE_RGBA, 1.0, 0, 21, 13},
        {"16-bit grey and alpha, sRGB gamma", 16, PNG_COLOR_TYPE_GRAY_ALPHA, 1 / 2.2, 0, 9, 5},
        {"RGB, gamma 1.8", 8, PNG_COLOR_TYPE_RGB, 1 / 1.8, 0, 17, 3},
        {"RGB with a colour key", 8, PNG_COLOR_TYPE_RGB, 0, 1, 17, 3},
        {"16-bit RGB with a colour key", 16, PNG_COLOR_TYPE_RGB, 0, 1, 17, 9},
        {"grey with a colour key", 8, PNG_COLOR_TYPE_GRAY, 0, 1, 17, 3},
        {"1-bit grey", 1, PNG_COLOR_TYPE_GRAY, 0, 0, 13, 4},
        {"4-bit palette, some entries transparent", 4, PNG_COLOR_TYPE_PALETTE, 0, 5, 15, 6},
        {"8-bit palette, gamma 1.0", 8, PNG_COLOR_TYPE_PALETTE, 1.0, 3, 15, 6},
    };
    for (const PNGKind& kind : kinds) {
        const std::string bytes = encodeKind(kind, PNG_INTERLACE_NONE);
        const SmartReference<Image> image = decodePNG(bytes);
        const SmartReference<Image> interlaced = decodePNG(encodeKind(kind, PNG_INTERLACE_ADAM7));
        ASSERT_TRUE(image && interlaced) << kind.name;
        const std::string pixels = corvane_test::planeBytes(*image);
        const std::vector<uint8_t> expected = simplifiedRead(bytes);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.end()), expected) << kind.name;
        // The interlaced file holds the same pixels, so its decode must match byte for byte.
        EXPECT_EQ(corvane_test::planeBytes(*interlaced), pixels) << kind.name << ", interlaced";
    }
}

TEST(PNGCodec, RoundTripLeavesTheImageAsItWas)
{
    // makeBGRA with the opaque pattern, so nothing is lost to premultiplying.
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
    // Each colour becomes value * alpha / 255, rounded. For example, 200 * 100 / 255 = 78.4 gives
    // 78 and 1 * 100 / 255 gives 0. An alpha of 0 zeroes the colour.
    const Case cases[] = {
        {{0, 0, 255, 128}, {0, 0, 128, 128}},
        {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{200, 100, 1, 100}, {78, 39, 0, 100}},
        {{255, 127, 3, 255}, {255, 127, 3, 255}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const SmartReference<Image> pixel = makeBGRA(1, 1, [&](uint32_t, uint32_t) { return c.written; });
        const SmartReference<Image> back = decodePNG(pngBytes(*pixel));
        ASSERT_TRUE(back);
        EXPECT_EQ(pixelFromTop(*back, 0, 0), c.read) << int(c.written[0]) << " at alpha " << int(c.written[3]);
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
        // The low byte of the pixel index gives the value and the high byte gives alpha (0 up to
        // 65534 >> 8 = 255). 255 * 257 = 65535 pixels leaves a remainder of 3 after groups of
        // four.
        const uint8_t value = uint8_t(i);
        return BGRA{value, uint8_t(255 - value), uint8_t(value ^ 0x55), uint8_t(i >> 8)};
    };
    const SmartReference<Image> back = decodePNG(pngBytes(*makeBGRA(width, height, written)));
    ASSERT_TRUE(back);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const BGRA in = written(x, y);
            const BGRA expected = {CodecImage::multiplyBytes(in[0], in[3]), CodecImage::multiplyBytes(in[1], in[3]),
                                   CodecImage::multiplyBytes(in[2], in[3]), in[3]};
            // ASSERT stops at the first mismatch rather than reporting thousands.
            ASSERT_EQ(pixelFromTop(*back, x, y), expected) << x << ", " << y;
        }
    }
}

TEST(PNGCodec, TopRowOfTheFileIsTheLastRowOfTheImage)
{
    // Grey 2 x 2: the top row 10 20, the bottom row 30 40.
    const std::string bytes = corvane_test::encodePNGWithFormat(2, 2, PNG_FORMAT_GRAY, "\x0a\x14\x1e\x28");
    const SmartReference<Image> image = decodePNG(bytes);
    ASSERT_TRUE(image);
    // The first byte of the plane belongs to the file's bottom row, grey 30; pixelFromTop counts
    // rows from the top.
    EXPECT_EQ(image->planes[0].data[0], 30);
    EXPECT_EQ(pixelFromTop(*image, 0, 0), (BGRA{10, 10, 10, 255}));
    EXPECT_EQ(pixelFromTop(*image, 1, 1), (BGRA{40, 40, 40, 255}));
}

TEST(PNGCodec, EveryColourTypeBecomesPremultipliedBGRA)
{
    struct Case
    {
        uint32_t format;
        std::string pixel;
        BGRA read;
    };
    // Grey fills all three colours, and RGB is stored reversed as BGR. Grey 255 at alpha 128
    // premultiplies to 128.
    const Case cases[] = {
        {PNG_FORMAT_GRAY, "\x50", {0x50, 0x50, 0x50, 255}},
        {PNG_FORMAT_GA, std::string("\xff\x80", 2), {128, 128, 128, 128}},
        {PNG_FORMAT_RGB, "\x10\x20\x30", {0x30, 0x20, 0x10, 255}},
        {PNG_FORMAT_RGBA, std::string("\xff\x00\x00\x80", 4), {0, 0, 128, 128}},
    };
    for (const Case& c : cases) {
        const SmartReference<Image> image = decodePNG(corvane_test::encodePNGWithFormat(1, 1, c.format, c.pixel));
        ASSERT_TRUE(image);
        EXPECT_EQ(pixelFromTop(*image, 0, 0), c.read) << "format " << c.format;
    }
}

TEST(PNGCodec, SixteenBitFileWithoutGammaIsReadAsSRGB)
{
    // 0x8080 is 128.5 in 8 bits; read as linear it would come out near 188.
    const std::string samples("\x80\x80\x40\x40\xc0\xc0", 6);
    const SmartReference<Image> image = decodePNG(corvane_test::encodePNG16(1, 1, samples));
    ASSERT_TRUE(image);
    const BGRA pixel = pixelFromTop(*image, 0, 0);
    EXPECT_NEAR(pixel[2], 128, 1);
    EXPECT_NEAR(pixel[1], 64, 1);
    EXPECT_NEAR(pixel[0], 192, 1);
    EXPECT_EQ(pixel[3], 255);
}

TEST(PNGCodec, UndecodableDataGivesNullAndTheLibrarysReason)
{
    const std::string good = pngBytes(*makeBGRA(8, 8, pattern));
    // An empty input, a valid signature followed by junk, and a valid file cut in half.
    const std::string inputs[] = {"", "\x89PNG but not really a PNG file", good.substr(0, good.size() / 2)};
    for (const std::string& input : inputs) {
        std::string failure;
        EXPECT_FALSE(decodePNG(input, failure)) << input.size() << " bytes";
        EXPECT_FALSE(failure.empty()) << input.size() << " bytes";
    }
}

TEST(PNGCodec, SizeOverTheLimitIsRefusedBeforeDecoding)
{
    std::string header;
    // Width 40000 and height 1 as big-endian words; the five bytes below complete the 13-byte
    // IHDR.
    for (uint32_t value : {40000u, 1u})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(char(value >> shift));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    const std::string bytes = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", "") + chunk("IEND", "");
    std::string failure;
    EXPECT_FALSE(decodePNG(bytes, failure));
    // The IDAT chunk is empty, so the refusal must come from the header's size alone.
    EXPECT_EQ(failure, "size 40000 x 1 is out of range");
}

} // namespace
} // namespace vesk
