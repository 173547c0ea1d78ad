/*
 * Tests the PFM reader and writer through ImageLoader's stream functions. Each reading test builds
 * a file in memory from a text header and raw float bytes, reads it, and checks the image's
 * format, size and pixels. Refusals are checked through the lines LogRecorder captures. Writing
 * tests write a pattern image to a string and check the header, the byte count and where each
 * pixel's bytes land, then read the file back.
 */
#include "corvane/platform/image/PFMCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageFiles.h"
#include "support/OtherProgramFiles.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

using corvane_test::floatsAt;
using corvane_test::pixelAt;

SmartReference<Image> readPFM(const std::string& bytes)
{
    return corvane_test::readImageBytes(ImageLoader::readStreamPFM, bytes);
}

std::string floatsLE(const std::vector<float>& values)
{
    // Copies the floats' bytes as they lie in memory, four per value. The tests pair these bytes
    // with a negative scale, which marks little-endian data.
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 4);
}

std::string floatsBE(const std::vector<float>& values)
{
    std::string out = floatsLE(values);
    // Reverses each 4-byte group: bytes 0 1 2 3 become 3 2 1 0.
    for (size_t i = 0; i < out.size(); i += 4)
        std::swap(out[i], out[i + 3]), std::swap(out[i + 1], out[i + 2]);
    return out;
}

TEST(PFMCodec, ColourFilesLittleAndBigEndian)
{
    const std::vector<float> values = {1, 2, 3, 4, 5, 6};
    // Six floats fill a 2 x 1 colour image, three per pixel; the reader adds an alpha of 1 to
    // each.
    SmartReference<Image> little = readPFM("PF\n2 1\n-1.0\n" + floatsLE(values));
    ASSERT_TRUE(little);
    EXPECT_EQ(little->desc.format, cpr::PIXEL_FORMAT_RGBAF32);
    EXPECT_EQ(little->desc.width, 2u);
    EXPECT_EQ(floatsAt(little, 0, 0), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(floatsAt(little, 1, 0), (std::vector<float>{4, 5, 6, 1}));
    // A positive scale: big-endian values, scaled.
    SmartReference<Image> big = readPFM("PF\n2 1\n2.0\n" + floatsBE(values));
    ASSERT_TRUE(big);
    // The scale's magnitude multiplies every value, so 1, 2, 3 with a scale of 2 read as 2, 4, 6.
    EXPECT_EQ(floatsAt(big, 0, 0), (std::vector<float>{2, 4, 6, 1}));
    EXPECT_EQ(floatsAt(big, 1, 0), (std::vector<float>{8, 10, 12, 1}));
}

TEST(PFMCodec, GreyFilesAndRowOrder)
{
    // The file's first row is the bottom row.
    SmartReference<Image> image = readPFM("Pf\n1 2\n-0.5\n" + floatsLE({4, 8}));
    ASSERT_TRUE(image);
    EXPECT_EQ(floatsAt(image, 0, 0), (std::vector<float>{2, 2, 2, 1}));
    EXPECT_EQ(floatsAt(image, 0, 1), (std::vector<float>{4, 4, 4, 1}));
    // The second letter is compared without case: "pF" is no magic, "PF" and "Pf" are.
    corvane_test::LogRecorder log;
    // Only three floats follow, but the header is refused before any data is read.
    EXPECT_FALSE(readPFM("pF\n1 1\n-1\n" + floatsLE({1, 1, 1})));
    EXPECT_TRUE(log.contains("invalid pfm file"));
}

TEST(PFMCodec, RefusedHeaders)
{
    // 64 characters is one too many for a header token; the accepted case below has 3 + 60 = 63.
    const std::string longToken(64, '7');
    const char* cases[] = {
        "P6\n1 1\n-1\n",
        "PF",
        "",
        "PF\nx 1\n-1\n",
        "PF\n-1 1\n-1\n",
        "PF\n1 -1\n-1\n",
        "PF\n40000 1\n-1\n",
        // The size limit holds for sides as for memory.
        "PF\n30000 30000\n-1\n",
        // An allowed size that the rest of the file cannot fill.
        "PF\n16000 16000\n-1\n",
    };
    for (const std::string header : cases) {
        corvane_test::LogRecorder log;
        // The twelve zero bytes hold one colour pixel's worth of data. Each header must still be
        // refused with exactly one log line.
        EXPECT_FALSE(readPFM(header + std::string(12, '\0'))) << header;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"invalid pfm file"}) << header;
    }
    corvane_test::LogRecorder log;
    EXPECT_FALSE(readPFM("PF\n" + longToken + " 1\n-1\n"));
    EXPECT_TRUE(log.contains("invalid pfm file"));
    // 63 characters and the whitespace still make a token.
    EXPECT_TRUE(readPFM("PF\n1 1\n-1." + std::string(60, '0') + "\n" + floatsLE({1, 2, 3})));
}

TEST(PFMCodec, ShortDataLeavesTheRestZero)
{
    // Two rows of two colour pixels, of which a pixel and a half arrive.
    SmartReference<Image> image = readPFM("PF\n2 2\n-1\n" + floatsLE({1, 2, 3, 4, 5}));
    ASSERT_TRUE(image);
    EXPECT_EQ(floatsAt(image, 0, 0), (std::vector<float>{1, 2, 3, 1}));
    // The half pixel is not kept. Pixels that never arrive stay zero in every channel, alpha
    // included, while pixels that are read get an alpha of 1.
    EXPECT_EQ(floatsAt(image, 1, 0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(floatsAt(image, 0, 1), (std::vector<float>{0, 0, 0, 0}));
}

TEST(PFMCodec, WriterHeaderAndData)
{
    SmartReference<Image> image = corvane_test::patternImage(ImageDesc(640, 480, cpr::PIXEL_FORMAT_RGBAF32));
    std::string file;
    ASSERT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamPFM, image, file));
    // The scale is written as -1 in six-decimal form; the negative sign marks little-endian data.
    const std::string header = "PF\n640 480\n-1.000000\n";
    // 12 bytes per pixel, three floats each, for 640 x 480 pixels.
    ASSERT_EQ(file.size(), header.size() + 640 * 480 * 12);
    EXPECT_EQ(file.substr(0, header.size()), header);
    // The bottom row first, alpha left out.
    EXPECT_EQ(file.substr(header.size(), 12), std::string(reinterpret_cast<const char*>(pixelAt(*image, 0, 0)), 12));
    EXPECT_EQ(file.substr(header.size() + 12, 12),
              std::string(reinterpret_cast<const char*>(pixelAt(*image, 1, 0)), 12));
    // File row r holds image row r, so row 479 starts 479 rows of 640 * 12 bytes after the header.
    const uint64_t lastRow = header.size() + uint64_t(479) * 640 * 12;
    EXPECT_EQ(file.substr(lastRow, 12), std::string(reinterpret_cast<const char*>(pixelAt(*image, 0, 479)), 12));

    SmartReference<Image> grey = corvane_test::patternImage(ImageDesc(3, 2, cpr::PIXEL_FORMAT_RF32));
    ASSERT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamPFM, grey, file));
    // Only the first 14 characters are compared here; the next line checks the full header length.
    EXPECT_EQ(file.substr(0, 14), "Pf\n3 2\n-1.0000");
    // A 3 x 2 grey image is six floats, or 24 bytes.
    EXPECT_EQ(file.size(), std::string("Pf\n3 2\n-1.000000\n").size() + 24);
}

// Files of other programs: ImageMagick writes big-endian values, netpbm
// little-endian ones; both store the bottom row first.
TEST(PFMCodec, FilesOfOtherProgramsReadTheRightWayUp)
{
    for (const char* name : {"rgb-imagemagick.pfm", "rgb-netpbm.pfm"}) {
        SCOPED_TRACE(name);
        corvane_test::expectSourcePicture(ImageLoader::readFile(corvane_test::otherProgramFile(name).c_str()), 1e-3f);
    }
}

TEST(PFMCodec, WrittenFilesReadBack)
{
    SmartReference<Image> image = Image::create(ImageDesc(3, 2, cpr::PIXEL_FORMAT_RGBAF32));
    float* values = reinterpret_cast<float*>(image->planes[0].data);
    for (int i = 0; i < 24; ++i)
        values[i] = i % 4 == 3 ? 0.25f : float(i) * 1.5f - 7.0f;
    std::string file;
    ASSERT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamPFM, image, file));
    SmartReference<Image> back = readPFM(file);
    ASSERT_TRUE(back);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) {
            std::vector<float> expected = floatsAt(image, x, y);
            // The writer drops alpha and the reader supplies 1, so only alpha differs from the
            // source.
            expected[3] = 1.0f;
            EXPECT_EQ(floatsAt(back, x, y), expected) << x << ", " << y;
        }
}

TEST(PFMCodec, WriterRefusesOtherFormats)
{
    corvane_test::LogRecorder log;
    std::string file;
    // Half-float images are refused, and nothing is written to the string.
    EXPECT_FALSE(corvane_test::writeImageBytes(ImageLoader::writeStreamPFM,
                                               Image::create(ImageDesc(1, 1, cpr::PIXEL_FORMAT_RGBAF16)), file));
    EXPECT_TRUE(file.empty());
    EXPECT_TRUE(log.contains("cannot write PFM file, Image is of incompatible pixel format"));
}

} // namespace
} // namespace vesk
