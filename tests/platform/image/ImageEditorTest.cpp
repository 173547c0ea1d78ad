/*
 * Tests ImageEditor on Image objects: vertical flips including block-compressed formats, channel
 * swizzles, resizing by sampling, mip chain generation, format conversion, sRGB decoding, division
 * by alpha, turning panoramas and cross layouts into cube maps, and melding cube edges. Helpers
 * create images from ImageDesc arguments, fill every plane from a seeded generator either as raw
 * bytes or as pixel values written through ImageWriter, snapshot all plane bytes for
 * before-and-after comparisons, and read or write single pixels through ImageSampler. Flipped
 * blocks are checked by decoding them with squish, and cube seams through the texel pairs and
 * corners CubeMapSeams lists.
 */
#include <gtest/gtest.h>

#include <squish.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/image/CubeMapSeams.h"
#include "corvane/platform/image/CubeSampler.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageSampler.h"
#include "cpr/src/PixelFormat.h"
#include "support/LogRecorder.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::ImageEditor;
using vesk::ImageSampler;
using vesk::SmartReference;

namespace {

template <typename... Sizes>
SmartReference<Image> makeImage(Sizes... sizes)
{
    // In the calls here the arguments are width, height and format, then optionally levels, faces
    // and depth; 0 levels is passed where a test reaches planes past the first.
    return Image::create(ImageDesc(sizes...));
}

uint32_t nextRandom(uint32_t& state)
{
    // A linear congruential step; the top 24 bits are returned since the low bits of such a
    // generator repeat over short periods. The same seed always gives the same sequence, so
    // failures reproduce.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Every plane filled with arbitrary bytes.
void fillBytes(const Image& image, uint32_t seed)
{
    // There are faces times levels planes; random bytes suit tests where the format's meaning does
    // not matter, such as flips that must move bytes unchanged.
    for (unsigned i = 0; i < unsigned(image.desc.faces) * image.desc.mipLevels; ++i)
        for (uint64_t b = 0; b < image.planes[i].size; ++b)
            image.planes[i].data[b] = uint8_t(nextRandom(seed));
}

// Every pixel of every plane written from arbitrary values in [0, 1).
void fillValues(const Image& image, uint32_t seed)
{
    const vesk::ImageWriter writer(image.desc.format, false);
    // PixelFormatSizes counts bits, hence the division by 8; only formats with whole-byte pixels
    // are filled this way.
    const uint32_t bytes = cpr::PixelFormatSizes[image.desc.format] / 8;
    for (unsigned i = 0; i < unsigned(image.desc.faces) * image.desc.mipLevels; ++i) {
        for (uint64_t p = 0; p < image.planes[i].size / bytes; ++p) {
            float rgba[4];
            // Multiples of 0.001 from 0 to 0.999 in each channel.
            for (float& c : rgba)
                c = float(nextRandom(seed) % 1000) / 1000.0f;
            writer.convert(rgba, image.planes[i].data + p * bytes);
        }
    }
}

std::vector<std::vector<uint8_t>> snapshot(const Image& image)
{
    std::vector<std::vector<uint8_t>> planes;
    // Vector equality then compares the plane count, each plane's size and every byte.
    for (unsigned i = 0; i < unsigned(image.desc.faces) * image.desc.mipLevels; ++i)
        planes.emplace_back(image.planes[i].data, image.planes[i].data + image.planes[i].size);
    return planes;
}

float* floatsOf(const Image::Plane& plane)
{
    // The float formats, RF32, RGF32 and RGBAF32, are read and written through this cast.
    return reinterpret_cast<float*>(plane.data);
}

void samplePixel(const SmartReference<Image>& image, unsigned level, unsigned face, uint32_t x, uint32_t y, float* out,
                 bool sRGB = false)
{
    // A fresh sampler per pixel; level and face pick the plane.
    ImageSampler(image, sRGB, level, face).read(x, y, out);
}

void writePixel(const SmartReference<Image>& image, uint32_t x, uint32_t y, const float* in, unsigned face = 0)
{
    ImageSampler(image, false, 0, face).write(x, y, in);
}

// The pixel (x, y) of a level equals the average of four texels of level 0
// of the source.
void expectAverage(const SmartReference<Image>& image, unsigned level, unsigned face, uint32_t x, uint32_t y,
                   const SmartReference<Image>& source, const uint32_t (&columns)[2], const uint32_t (&rows)[2],
                   float tolerance)
{
    // expected is the mean of the four texels the columns and rows pick; naming a column or row
    // twice weights it twice, which the same-size resize test uses for single texels and edge
    // pairs.
    float expected[4] = {0, 0, 0, 0}, actual[4];
    for (uint32_t column : columns) {
        for (uint32_t row : rows) {
            float texel[4];
            samplePixel(source, 0, face, column, row, texel);
            for (int c = 0; c < 4; ++c)
                expected[c] += texel[c] / 4;
        }
    }
    samplePixel(image, level, face, x, y, actual);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "face " << face << " at " << x << ", " << y;
}

// Channel k reads channel k, a map that moves nothing.
const unsigned sIdentity[4] = {0, 1, 2, 3};

} // namespace

// Flipping

TEST(ImageEditor, FlipRefusesNothingToFlipAndTheNewerBlockFormats)
{
    // A null image is refused.
    EXPECT_FALSE(ImageEditor::flipVertical(SmartReference<Image>()));
    // BC6H and BC7 are refused, and their bytes are left as they were.
    for (uint8_t format : {cpr::PIXEL_FORMAT_BC6H, cpr::PIXEL_FORMAT_BC7}) {
        SmartReference<Image> image = makeImage(8, 8, format);
        fillBytes(*image, 3);
        const auto before = snapshot(*image);
        EXPECT_FALSE(ImageEditor::flipVertical(image));
        EXPECT_EQ(snapshot(*image), before);
    }
}

TEST(ImageEditor, FlipReversesTheRowsOfEverySlice)
{
    // 3 x 4 RGBA16 of depth 2: one plane holding two 4-row slices, 8 bytes a pixel and 24 a row.
    SmartReference<Image> image = makeImage(3, 4, cpr::PIXEL_FORMAT_RGBA16, 1, 1, 2);
    fillBytes(*image, 5);
    const auto before = snapshot(*image);
    ASSERT_TRUE(ImageEditor::flipVertical(image));
    const size_t rowBytes = 3 * 8;
    // Each slice flips by itself: row r of slice s comes from row 3 - r of the same slice, never
    // from the other.
    for (size_t slice = 0; slice < 2; ++slice)
        for (size_t row = 0; row < 4; ++row)
            EXPECT_EQ(std::memcmp(image->planes[0].data + (slice * 4 + row) * rowBytes,
                                  before[0].data() + (slice * 4 + 3 - row) * rowBytes, rowBytes),
                      0)
                << slice << ", " << row;
}

TEST(ImageEditor, FlippingTwiceRestoresEveryUncompressedFormat)
{
    // Each uncompressed format as a 6-face image and as a 3-deep volume; with random bytes in 7
    // rows the flip must change something, and a second flip must restore every byte.
    for (int format = 0; format < cpr::PIXEL_FORMAT_COUNT; ++format) {
        if (cpr::isCompressedFormat(cpr::PixelFormat(format)))
            continue;
        for (uint32_t depth : {1u, 3u}) {
            SmartReference<Image> image = makeImage(5, 7, uint8_t(format), 0, depth == 1 ? 6 : 1, depth);
            fillBytes(*image, uint32_t(format));
            const auto before = snapshot(*image);
            ASSERT_TRUE(ImageEditor::flipVertical(image));
            EXPECT_NE(snapshot(*image), before) << cpr::PixelFormatNames[format];
            ASSERT_TRUE(ImageEditor::flipVertical(image));
            EXPECT_EQ(snapshot(*image), before) << cpr::PixelFormatNames[format];
        }
    }
}

TEST(ImageEditor, FlipExchangesBlockRowsAndReversesIndexRows)
{
    // 4 x 8 BC1 is two 8-byte blocks one above the other. The expected bytes show the blocks
    // trading places, each keeping its first four bytes and reversing its last four, one per texel
    // row.
    SmartReference<Image> image = makeImage(4, 8, cpr::PIXEL_FORMAT_BC1);
    const uint8_t blocks[16] = {1, 2, 3, 4, 10, 11, 12, 13, 5, 6, 7, 8, 20, 21, 22, 23};
    std::memcpy(image->planes[0].data, blocks, 16);
    ASSERT_TRUE(ImageEditor::flipVertical(image));
    const uint8_t flipped[16] = {5, 6, 7, 8, 23, 22, 21, 20, 1, 2, 3, 4, 13, 12, 11, 10};
    EXPECT_EQ(std::memcmp(image->planes[0].data, flipped, 16), 0);
}

TEST(ImageEditor, FlipReversesOnlyTheRowsASmallLevelUses)
{
    struct Case
    {
        uint8_t format;
        uint32_t height;
        std::vector<uint8_t> block, flipped;
    };
    // BC3 alpha rows are 12 bits: rows 0-3 = 0x123, 0x456, 0x789, 0xabc after the two endpoint bytes.
    const std::vector<uint8_t> alpha = {0xa0, 0xb0, 0x23, 0x61, 0x45, 0x89, 0xc7, 0xab};
    const std::vector<uint8_t> alphaReversed = {0xa0, 0xb0, 0xbc, 0x9a, 0x78, 0x56, 0x34, 0x12};
    const std::vector<uint8_t> colour = {1, 2, 3, 4, 10, 11, 12, 13};
    std::vector<uint8_t> bc3 = alpha;
    bc3.insert(bc3.end(), colour.begin(), colour.end());
    std::vector<uint8_t> bc3Flipped = alphaReversed;
    bc3Flipped.insert(bc3Flipped.end(), {1, 2, 3, 4, 13, 12, 11, 10});
    // A level shorter than a block uses only its first rows, so only those are reversed: BC1 at
    // height 2 swaps bytes 10 and 11, at 3 reverses 10 to 12, and byte 13 stays. BC4 at height 2
    // swaps the 12-bit rows 0x123 and 0x456. BC2 keeps explicit alpha as two bytes a row, which
    // move as pairs.
    const Case cases[] = {
        {cpr::PIXEL_FORMAT_BC1, 1, colour, colour},
        {cpr::PIXEL_FORMAT_BC1, 2, colour, {1, 2, 3, 4, 11, 10, 12, 13}},
        {cpr::PIXEL_FORMAT_BC1, 3, colour, {1, 2, 3, 4, 12, 11, 10, 13}},
        {cpr::PIXEL_FORMAT_BC1, 4, colour, {1, 2, 3, 4, 13, 12, 11, 10}},
        {cpr::PIXEL_FORMAT_BC4, 4, alpha, alphaReversed},
        {cpr::PIXEL_FORMAT_BC4, 2, alpha, {0xa0, 0xb0, 0x56, 0x34, 0x12, 0x89, 0xc7, 0xab}},
        {cpr::PIXEL_FORMAT_BC3, 4, bc3, bc3Flipped},
        {cpr::PIXEL_FORMAT_BC2, 4, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 10, 11, 12, 13},
         {7, 8, 5, 6, 3, 4, 1, 2, 1, 2, 3, 4, 13, 12, 11, 10}},
    };
    for (const Case& c : cases) {
        SmartReference<Image> image = makeImage(4, c.height, c.format);
        // Each case's bytes are exactly one block, as this size check confirms.
        ASSERT_EQ(image->planes[0].size, c.block.size());
        std::memcpy(image->planes[0].data, c.block.data(), c.block.size());
        ASSERT_TRUE(ImageEditor::flipVertical(image));
        EXPECT_EQ(std::vector<uint8_t>(image->planes[0].data, image->planes[0].data + c.block.size()), c.flipped)
            << cpr::PixelFormatNames[c.format] << " " << c.height << " high";
    }
}

namespace {

// The decoded pixels of a block-compressed plane, four bytes each. The
// decoder's own one- and two-channel modes are not usable, so those blocks
// go through it as the alpha half of BC3 blocks, one channel at a time.
std::vector<uint8_t> decodeBlocks(uint8_t format, const Image::Plane& plane)
{
    std::vector<uint8_t> rgba(plane.width * plane.height * 4);
    const int width = int(plane.width), height = int(plane.height);
    // BC1, BC2 and BC3 decode whole; the flag index format - BC1 relies on these three formats
    // having consecutive values.
    if (format <= cpr::PIXEL_FORMAT_BC3) {
        const int flags[3] = {squish::kDxt1, squish::kDxt3, squish::kDxt5};
        squish::DecompressImage(rgba.data(), width, height, plane.data, flags[format - cpr::PIXEL_FORMAT_BC1]);
        return rgba;
    }
    // BC4 has one 8-byte block per 4 x 4 texels and BC5 two, stored one channel after the other
    // for each block position.
    const size_t channels = format == cpr::PIXEL_FORMAT_BC4 ? 1 : 2;
    const size_t blocks = plane.size / (8 * channels);
    std::vector<uint8_t> alphaBlocks(blocks * 16, 0), decoded(rgba.size());
    for (size_t channel = 0; channel < channels; ++channel) {
        // Block b of this channel goes into the alpha half of a 16-byte block whose colour half
        // stays zero.
        for (size_t b = 0; b < blocks; ++b)
            std::memcpy(&alphaBlocks[16 * b], plane.data + (b * channels + channel) * 8, 8);
        // squish puts the alpha result in byte 3 of each pixel, which becomes channel 0 or 1
        // below.
        squish::DecompressImage(decoded.data(), width, height, alphaBlocks.data(), squish::kDxt5);
        for (size_t p = 0; p < rgba.size(); p += 4)
            rgba[p + channel] = decoded[p + 3];
    }
    return rgba;
}

} // namespace

TEST(ImageEditor, FlippedBlocksDecodeToTheFlippedPicture)
{
    const uint8_t formats[] = {cpr::PIXEL_FORMAT_BC1, cpr::PIXEL_FORMAT_BC2, cpr::PIXEL_FORMAT_BC3,
                               cpr::PIXEL_FORMAT_BC4, cpr::PIXEL_FORMAT_BC5};
    // The sizes cover wide, tall, square, short, narrow and single-block pictures, each with a
    // full chain.
    const uint32_t sizes[][2] = {{8, 16}, {16, 8}, {12, 12}, {20, 3}, {5, 32}, {4, 4}};
    int checked = 0;
    for (uint8_t format : formats) {
        for (const auto& size : sizes) {
            SmartReference<Image> image = makeImage(size[0], size[1], format, 0);
            fillBytes(*image, size[0] * 31 + format);
            std::vector<std::vector<uint8_t>> before;
            for (unsigned level = 0; level < image->desc.mipLevels; ++level)
                before.push_back(decodeBlocks(format, image->planes[level]));
            ASSERT_TRUE(ImageEditor::flipVertical(image));
            for (unsigned level = 0; level < image->desc.mipLevels; ++level) {
                const Image::Plane& plane = image->planes[level];
                // Such levels, like 6 x 6 in the 12 x 12 chain, end in a partly filled block row,
                // so picture rows do not line up with block rows; the test skips them.
                if (plane.height > 4 && plane.height % 4 != 0)
                    continue;
                const std::vector<uint8_t> after = decodeBlocks(format, plane);
                const size_t rowBytes = plane.width * 4;
                for (uint32_t row = 0; row < plane.height; ++row)
                    EXPECT_EQ(std::memcmp(after.data() + row * rowBytes,
                                          before[level].data() + (plane.height - 1 - row) * rowBytes, rowBytes),
                              0)
                        << cpr::PixelFormatNames[format] << " " << plane.width << "x" << plane.height << " row "
                        << row;
                ++checked;
            }
        }
    }
    // The skipped levels must still leave more than 100 compared levels across the five formats
    // and six sizes.
    EXPECT_GT(checked, 100);
}

// Swizzling

TEST(ImageEditor, SwizzleRefusals)
{
    EXPECT_FALSE(ImageEditor::swizzle(SmartReference<Image>(), sIdentity));

    // The identity touches no pixel, so even a block image takes it.
    SmartReference<Image> blocks = makeImage(4, 4, cpr::PIXEL_FORMAT_BC1);
    EXPECT_TRUE(ImageEditor::swizzle(blocks, sIdentity));
    const unsigned swap[4] = {2, 1, 0, 3};
    // Any map other than the identity is refused on a block image.
    EXPECT_FALSE(ImageEditor::swizzle(blocks, swap));

    SmartReference<Image> image = makeImage(4, 4, cpr::PIXEL_FORMAT_BGRA8);
    fillBytes(*image, 9);
    const auto before = snapshot(*image);
    // Index 4 names no channel; the refusal leaves every byte as it was.
    const unsigned bad[4] = {0, 1, 2, 4};
    EXPECT_FALSE(ImageEditor::swizzle(image, bad));
    EXPECT_EQ(snapshot(*image), before);
}

TEST(ImageEditor, SwizzleMovesChannelsOfEveryPlane)
{
    // Exchange red and blue, copy alpha into every channel, and rotate by one.
    const unsigned maps[][4] = {{2, 1, 0, 3}, {3, 3, 3, 3}, {1, 2, 3, 0}};
    const uint8_t formats[] = {cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_RGBA16, cpr::PIXEL_FORMAT_RGBAF32,
                               cpr::PIXEL_FORMAT_RGB10_A2};
    for (uint8_t format : formats) {
        for (const auto& map : maps) {
            SmartReference<Image> image = makeImage(4, 2, format, 0, 6);
            fillValues(*image, format + map[0]);
            // Converting to the same format gives a separate image holding the values before the
            // swizzle, to build expectations from.
            SmartReference<Image> original = ImageEditor::convertPixelFormat(image, format);
            ASSERT_TRUE(ImageEditor::swizzle(image, map));
            for (unsigned face = 0; face < 6; ++face) {
                for (unsigned level = 0; level < image->desc.mipLevels; ++level) {
                    const ImageSampler plane(image, false, level, face);
                    for (uint32_t x = 0; x < plane.width; ++x) {
                        float in[4], out[4], expected[4];
                        samplePixel(original, level, face, x, 0, in);
                        plane.read(x, 0, out);
                        // Output channel k takes input channel map[k]: with {2, 1, 0, 3} red gets
                        // blue.
                        for (int k = 0; k < 4; ++k)
                            expected[k] = in[map[k]];
                        // Round the expectation through the format, as the swizzle does.
                        uint8_t pixel[16];
                        // In RGB10_A2 a 10-bit value moved into the 2-bit alpha loses precision;
                        // writing and reading the expectation back through the format gives it the
                        // same loss.
                        plane.writer.convert(expected, pixel);
                        plane.reader.convert(pixel, expected);
                        for (int k = 0; k < 4; ++k)
                            EXPECT_EQ(out[k], expected[k]) << cpr::PixelFormatNames[format] << " channel " << k;
                    }
                }
            }
        }
    }
}

TEST(ImageEditor, SwizzleOfBytesMovesThemUnchanged)
{
    SmartReference<Image> image = makeImage(16, 16, cpr::PIXEL_FORMAT_BGRA8);
    fillBytes(*image, 17);
    const auto before = snapshot(*image);
    const unsigned swap[4] = {2, 1, 0, 3};
    ASSERT_TRUE(ImageEditor::swizzle(image, swap));
    // Bytes 0 and 2 of each pixel trade places while 1 and 3 stay: the swizzle must move bytes
    // exactly, with no change from a trip through floats.
    for (size_t i = 0; i < before[0].size(); i += 4) {
        EXPECT_EQ(image->planes[0].data[i], before[0][i + 2]);
        EXPECT_EQ(image->planes[0].data[i + 1], before[0][i + 1]);
        EXPECT_EQ(image->planes[0].data[i + 2], before[0][i]);
        EXPECT_EQ(image->planes[0].data[i + 3], before[0][i + 3]);
    }
}

// Resizing

TEST(ImageEditor, ResizeRefusals)
{
    SmartReference<Image> image = makeImage(4, 4, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_FALSE(ImageEditor::resize(SmartReference<Image>(), 2, 2, false, 0));
    // A zero width or height is refused, as is a block format as target or source.
    EXPECT_FALSE(ImageEditor::resize(image, 0, 2, false, 0));
    EXPECT_FALSE(ImageEditor::resize(image, 2, 0, false, 0));
    EXPECT_FALSE(ImageEditor::resize(image, 2, 2, false, cpr::PIXEL_FORMAT_BC1));
    EXPECT_FALSE(ImageEditor::resize(makeImage(4, 4, cpr::PIXEL_FORMAT_BC3), 2, 2, false, 0));

    corvane_test::LogRecorder log;
    // 65536 squared texels at 16 bytes would need 64 GiB; the failure is logged once and gives
    // null.
    EXPECT_FALSE(ImageEditor::resize(image, 65536, 65536, false, cpr::PIXEL_FORMAT_RGBAF32));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ImageEditor, ResizeKeepsOrChangesTheFormat)
{
    SmartReference<Image> image = makeImage(4, 4, cpr::PIXEL_FORMAT_RGBA16, 0, 6, 2);
    // With 25 as the format argument the result keeps RGBA16.
    SmartReference<Image> same = ImageEditor::resize(image, 3, 5, false, 25);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->desc.format, cpr::PIXEL_FORMAT_RGBA16);
    EXPECT_EQ(same->desc.width, 3u);
    EXPECT_EQ(same->desc.height, 5u);
    EXPECT_EQ(same->desc.depth, 2u);
    EXPECT_EQ(same->desc.faces, 6u);
    // Faces and depth carry over, but the result has one level whatever the source had.
    EXPECT_EQ(same->desc.mipLevels, 1u);
    SmartReference<Image> floats = ImageEditor::resize(image, 2, 2, false, cpr::PIXEL_FORMAT_RGBAF32);
    ASSERT_TRUE(floats);
    EXPECT_EQ(floats->desc.format, cpr::PIXEL_FORMAT_RGBAF32);
}

TEST(ImageEditor, ReducingAveragesAGridOfSamplesOverTheFootprint)
{
    // One bright texel in a 512 x 512 plane: a 4 x 4 grid of samples per
    // target pixel sees it once, in the pixel whose footprint holds it.
    SmartReference<Image> image = makeImage(512, 512, cpr::PIXEL_FORMAT_RF32);
    std::fill(floatsOf(image->planes[0]), floatsOf(image->planes[0]) + 512 * 512, 0.0f);
    // Texel (5, 5) holds 16; a 4 x reduction maps source texels 4 to 7 onto target pixel 1, so the
    // 16 samples of target (1, 1) meet the bright texel once, giving 16 / 16 = 1, and its
    // neighbours stay 0.
    floatsOf(image->planes[0])[5 + 5 * 512] = 16.0f;
    SmartReference<Image> small = ImageEditor::resize(image, 128, 128, false, 25);
    ASSERT_TRUE(small);
    const float* out = floatsOf(small->planes[0]);
    EXPECT_NEAR(out[1 + 1 * 128], 1.0f, 1e-3f);
    EXPECT_NEAR(out[0], 0.0f, 1e-3f);
    EXPECT_NEAR(out[2 + 1 * 128], 0.0f, 1e-3f);
    EXPECT_NEAR(out[1 + 2 * 128], 0.0f, 1e-3f);

    // A ramp averages to its value at the footprint's centre.
    for (uint32_t y = 0; y < 512; ++y)
        for (uint32_t x = 0; x < 512; ++x)
            floatsOf(image->planes[0])[x + y * 512] = float(x) + 1000.0f * float(y);
    small = ImageEditor::resize(image, 128, 128, false, 25);
    // Target pixel x covers source texels 4x to 4x + 3, whose mean is 4x + 1.5; y likewise, scaled
    // by 1000.
    for (uint32_t y = 0; y < 127; y += 7)
        for (uint32_t x = 0; x < 127; x += 5)
            EXPECT_NEAR(floatsOf(small->planes[0])[x + y * 128], 4 * x + 1.5f + 1000.0f * (4 * y + 1.5f), 0.5f)
                << x << ", " << y;
}

TEST(ImageEditor, ResizeToTheSameSizeReproducesAllButTheLastColumnAndRow)
{
    // A one-level cube of 9 x 6 faces, so every face is resized.
    SmartReference<Image> image = makeImage(9, 6, cpr::PIXEL_FORMAT_RGBAF32, 1, 6);
    fillValues(*image, 21);
    SmartReference<Image> same = ImageEditor::resize(image, 9, 6, false, 25);
    ASSERT_TRUE(same);
    for (unsigned face = 0; face < 6; ++face) {
        for (uint32_t y = 0; y < 6; ++y) {
            for (uint32_t x = 0; x < 9; ++x) {
                // Inside the face both columns are x, so the pixel must reproduce its source; the
                // last column averages texels 7 and 8, and the last row rows 4 and 5.
                const uint32_t columns[2] = {std::min(x, 7u), x == 8 ? 8u : x};
                const uint32_t rows[2] = {std::min(y, 4u), y == 5 ? 5u : y};
                expectAverage(same, 0, face, x, y, image, columns, rows, 1e-5f);
            }
        }
    }
}

TEST(ImageEditor, EnlargingTakesOneSampleAtEachPixelCentre)
{
    SmartReference<Image> image = makeImage(2, 1, cpr::PIXEL_FORMAT_RF32);
    floatsOf(image->planes[0])[0] = 0.0f;
    floatsOf(image->planes[0])[1] = 8.0f;
    SmartReference<Image> large = ImageEditor::resize(image, 4, 2, false, 25);
    ASSERT_TRUE(large);
    const float expected[4] = {0, 2, 4, 4};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_FLOAT_EQ(floatsOf(large->planes[0])[x + 4 * y], expected[x]) << x;
}

TEST(ImageEditor, SRGBResizeFiltersLinearValues)
{
    SmartReference<Image> image = makeImage(2, 1, cpr::PIXEL_FORMAT_BGRA8);
    const uint8_t pixels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    std::memcpy(image->planes[0].data, pixels, 8);
    // Samples at the first texel and half way between the two: 0.25, which
    // is sRGB 0.537 (136.9, rounded to 137) when taken as linear.
    SmartReference<Image> plain = ImageEditor::resize(image, 1, 1, false, 25);
    SmartReference<Image> decoded = ImageEditor::resize(image, 1, 1, true, 25);
    ASSERT_TRUE(plain && decoded);
    EXPECT_EQ(plain->planes[0].data[0], 63);
    EXPECT_EQ(decoded->planes[0].data[0], 137);
    // Alpha, 255 in both texels, stays 255.
    EXPECT_EQ(decoded->planes[0].data[3], 255);
}

TEST(ImageEditor, WhiteStaysWhiteThroughSRGBOperations)
{
    // Linear 1 encodes to 0.99999994 in single precision: every operation
    // that writes encoded bytes must still give 255, not 254.
    const auto white = [](uint32_t width, uint32_t height) {
        SmartReference<Image> image = makeImage(width, height, cpr::PIXEL_FORMAT_BGRA8);
        std::memset(image->planes[0].data, 255, image->planes[0].size);
        return image;
    };
    const auto expectWhite = [](const SmartReference<Image>& image, const char* operation) {
        ASSERT_TRUE(image) << operation;
        for (unsigned i = 0; i < unsigned(image->desc.faces) * image->desc.mipLevels; ++i)
            for (uint64_t b = 0; b < image->planes[i].size; ++b)
                ASSERT_EQ(image->planes[i].data[b], 255) << operation << " plane " << i << " byte " << b;
    };
    // Odd sizes take the bilinear path of mip generation, not the box average of exact halves.
    SmartReference<Image> mipmapped = white(5, 3);
    ASSERT_TRUE(ImageEditor::generateMipmaps(mipmapped, true));
    expectWhite(mipmapped, "bilinear mipmaps");
    expectWhite(ImageEditor::resize(white(5, 3), 3, 2, true, cpr::PIXEL_FORMAT_BGRA8), "resize");
    SmartReference<Image> divided = white(2, 2);
    ASSERT_TRUE(ImageEditor::predivideAlpha(divided, true));
    expectWhite(divided, "division by alpha");
    SmartReference<Image> cube = ImageEditor::convertPanoramaToCubeMap(white(16, 8), cpr::PIXEL_FORMAT_BGRA8, true);
    expectWhite(cube, "panorama to cube");
    ASSERT_TRUE(ImageEditor::meldCubeMapEdges(cube, 0.5f, true));
    expectWhite(cube, "edge melding");
}

TEST(ImageEditor, ResizeCoversEverySlice)
{
    SmartReference<Image> image = makeImage(2, 2, cpr::PIXEL_FORMAT_RF32, 1, 1, 3);
    // Three 2 x 2 slices holding 0, 1 and 2, one value for each group of four texels.
    for (int i = 0; i < 12; ++i)
        floatsOf(image->planes[0])[i] = float(i / 4);
    SmartReference<Image> small = ImageEditor::resize(image, 1, 1, false, 25);
    ASSERT_TRUE(small);
    // Each 1 x 1 slice keeps its own value, so no slice is skipped or mixed with another.
    for (int slice = 0; slice < 3; ++slice)
        EXPECT_FLOAT_EQ(floatsOf(small->planes[0])[slice], float(slice));
}

// Mip chains

TEST(ImageEditor, MipmapRefusals)
{
    EXPECT_FALSE(ImageEditor::generateMipmaps(SmartReference<Image>(), false));
    SmartReference<Image> blocks = makeImage(8, 8, cpr::PIXEL_FORMAT_BC1);
    // The refused block image is left with its single level.
    EXPECT_FALSE(ImageEditor::generateMipmaps(blocks, false));
    EXPECT_EQ(blocks->desc.mipLevels, 1u);
    // DEPTH24 is refused when sRGB handling is asked for.
    EXPECT_FALSE(ImageEditor::generateMipmaps(makeImage(8, 8, cpr::PIXEL_FORMAT_DEPTH24), true));
}

TEST(ImageEditor, MipmapsKeepLevelZeroInPlace)
{
    for (bool sRGB : {false, true}) {
        // 0 and 255 average to themselves in either mode, so every byte of the new levels must
        // equal the value.
        for (uint8_t value : {0, 255}) {
            SmartReference<Image> image = makeImage(4, 4, cpr::PIXEL_FORMAT_BGRA8);
            std::memset(image->planes[0].data, value, image->planes[0].size);
            uint8_t* levelZero = image->planes[0].data;
            ASSERT_TRUE(ImageEditor::generateMipmaps(image, sRGB));
            // 4 x 4 gives 4, 2 and 1: three levels.
            ASSERT_EQ(image->desc.mipLevels, 3u);
            // Adding levels keeps level 0's storage: the pointer taken before is still the plane's
            // data.
            EXPECT_EQ(image->planes[0].data, levelZero);
            for (unsigned level = 1; level < 3; ++level)
                for (uint64_t i = 0; i < image->planes[level].size; ++i)
                    EXPECT_EQ(image->planes[level].data[i], value) << level << " sRGB " << sRGB;
        }
    }
}

TEST(ImageEditor, BoxMipsTruncateTheSumOfFourBytes)
{
    SmartReference<Image> image = makeImage(2, 2, cpr::PIXEL_FORMAT_BGRA8);
    // Per channel the four bytes are summed and shifted right by two: 1 + 2 + 3 + 4 = 10 gives 2,
    // 255 * 3 + 254 = 1019 gives 254, and 10 * 3 + 11 = 41 gives 10.
    const uint8_t pixels[16] = {1, 0, 255, 10, 2, 0, 255, 10, 3, 0, 255, 10, 4, 3, 254, 11};
    std::memcpy(image->planes[0].data, pixels, 16);
    ASSERT_TRUE(ImageEditor::generateMipmaps(image, false));
    const uint8_t expected[4] = {2, 0, 254, 10};
    EXPECT_EQ(std::memcmp(image->planes[1].data, expected, 4), 0);
}

TEST(ImageEditor, SRGBBoxMipsStayWithinOneOfTheFloatAverage)
{
    SmartReference<Image> image = makeImage(256, 256, cpr::PIXEL_FORMAT_BGRA8);
    // Then the first 16384 bytes, 16 rows, are overwritten to rise by one step every four pixels.
    fillBytes(*image, 77);
    // Neighbouring pixels close in value too, where rounding matters most.
    for (uint32_t i = 0; i < 64 * 256; ++i)
        image->planes[0].data[i] = uint8_t(i / 16);
    const auto before = snapshot(*image);
    ASSERT_TRUE(ImageEditor::generateMipmaps(image, true));
    const uint8_t* source = before[0].data();
    const uint8_t* target = image->planes[1].data;
    // How often a plain average would be off by more than one step: the
    // pictures must tell the two apart.
    int plainWouldFail = 0;
    for (uint32_t y = 0; y < 128; ++y) {
        for (uint32_t x = 0; x < 128; ++x) {
            for (int c = 0; c < 4; ++c) {
                const uint32_t offsets[4] = {(2 * y * 256 + 2 * x) * 4, (2 * y * 256 + 2 * x + 1) * 4,
                                             ((2 * y + 1) * 256 + 2 * x) * 4, ((2 * y + 1) * 256 + 2 * x + 1) * 4};
                float linear = 0;
                uint32_t sum = 0;
                for (uint32_t offset : offsets) {
                    // The reference decodes each byte to linear through the table, averages,
                    // encodes back and rounds.
                    linear += vesk::ColorSpace::sLinearColorLUT[source[offset + c]] / 4;
                    sum += source[offset + c];
                }
                const uint8_t got = target[(y * 128 + x) * 4 + c];
                if (c == 3) {
                    // Alpha is not sRGB and takes the truncated byte mean, as in the box test
                    // above.
                    EXPECT_EQ(got, sum >> 2);
                    continue;
                }
                float encoded[3] = {linear, linear, linear};
                vesk::ColorSpace::linearTosRGB(encoded, encoded);
                const int reference = int(std::lround(encoded[0] * 255));
                EXPECT_LE(std::abs(int(got) - reference), 1) << x << ", " << y << " channel " << c;
                plainWouldFail += std::abs(int(sum >> 2) - reference) > 1;
            }
        }
    }
    // Over a third of the 128 x 128 x 3 colour values must be ones where a plain byte mean would
    // miss by more than a step.
    EXPECT_GT(plainWouldFail, 128 * 128);
}

TEST(ImageEditor, BilinearMipsOfOddSizesAndOtherFormats)
{
    // 3 x 3 to 1 x 1 samples the centre texel exactly.
    SmartReference<Image> image = makeImage(3, 3, cpr::PIXEL_FORMAT_RGBAF32);
    fillValues(*image, 31);
    ASSERT_TRUE(ImageEditor::generateMipmaps(image, false));
    ASSERT_EQ(image->desc.mipLevels, 2u);
    float centre[4], level1[4];
    samplePixel(image, 0, 0, 1, 1, centre);
    samplePixel(image, 1, 0, 0, 0, level1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(level1[c], centre[c]);

    // Exact halves of a float image average each 2 x 2 footprint.
    image = makeImage(4, 4, cpr::PIXEL_FORMAT_RGBAF16, 1, 6);
    // Half floats hold about three decimal digits, hence the 2e-3 tolerance below.
    fillValues(*image, 32);
    ASSERT_TRUE(ImageEditor::generateMipmaps(image, false));
    for (unsigned face = 0; face < 6; ++face) {
        for (uint32_t y = 0; y < 2; ++y) {
            for (uint32_t x = 0; x < 2; ++x) {
                const uint32_t columns[2] = {2 * x, 2 * x + 1};
                const uint32_t rows[2] = {2 * y, 2 * y + 1};
                expectAverage(image, 1, face, x, y, image, columns, rows, 2e-3f);
            }
        }
    }
}

TEST(ImageEditor, MipsOfPlanesOneTexelWideOrHighStayInside)
{
    struct Case
    {
        uint32_t width, height;
    };
    // Every non-square chain ends in levels one texel wide or high.
    const Case cases[] = {{1, 8}, {8, 1}, {16, 2}, {2, 16}, {5, 1}, {1, 3}};
    for (const Case& c : cases) {
        SmartReference<Image> image = makeImage(c.width, c.height, cpr::PIXEL_FORMAT_RF32);
        // Each texel holds x + y, so every average lies between 0 and width + height - 2.
        for (uint32_t i = 0; i < c.width * c.height; ++i)
            floatsOf(image->planes[0])[i] = float(i % c.width + i / c.width);
        ASSERT_TRUE(ImageEditor::generateMipmaps(image, false));
        // Averages of the ramp x + y stay within its range.
        for (unsigned level = 1; level < image->desc.mipLevels; ++level) {
            const Image::Plane& plane = image->planes[level];
            for (uint32_t i = 0; i < plane.width * plane.height; ++i) {
                EXPECT_GE(floatsOf(plane)[i], 0.0f);
                EXPECT_LE(floatsOf(plane)[i], float(c.width + c.height - 2));
            }
        }
    }
    SmartReference<Image> column = makeImage(1, 4, cpr::PIXEL_FORMAT_RF32);
    const float values[4] = {0, 2, 4, 6};
    // Only the height halves: level 1 averages 0 with 2 and 4 with 6 into 1 and 5, and level 2
    // averages those into 3.
    std::memcpy(column->planes[0].data, values, sizeof values);
    ASSERT_TRUE(ImageEditor::generateMipmaps(column, false));
    EXPECT_FLOAT_EQ(floatsOf(column->planes[1])[0], 1.0f);
    EXPECT_FLOAT_EQ(floatsOf(column->planes[1])[1], 5.0f);
    EXPECT_FLOAT_EQ(floatsOf(column->planes[2])[0], 3.0f);

    // 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1, four levels in all, the chain running on after the
    // height reaches 1.
    SmartReference<Image> bytes = makeImage(8, 2, cpr::PIXEL_FORMAT_BGRA8);
    fillBytes(*bytes, 41);
    EXPECT_TRUE(ImageEditor::generateMipmaps(bytes, true));
    EXPECT_EQ(bytes->desc.mipLevels, 4u);
}

TEST(ImageEditor, VolumeMipsTakeTheNearestSliceAbove)
{
    SmartReference<Image> image = makeImage(2, 2, cpr::PIXEL_FORMAT_RF32, 1, 1, 4);
    // Four 2 x 2 slices holding 0 to 3, one value per slice, so only the choice of slice shows.
    for (int i = 0; i < 16; ++i)
        floatsOf(image->planes[0])[i] = float(i / 4);
    ASSERT_TRUE(ImageEditor::generateMipmaps(image, false));
    ASSERT_EQ(image->desc.mipLevels, 3u);
    EXPECT_EQ(image->planes[1].depth, 2u);
    // Level 1 slice j copies source slice 2j, giving 0 and 2 rather than the means 0.5 and 2.5;
    // level 2 then copies 0.
    EXPECT_FLOAT_EQ(floatsOf(image->planes[1])[0], 0.0f);
    EXPECT_FLOAT_EQ(floatsOf(image->planes[1])[1], 2.0f);
    EXPECT_FLOAT_EQ(floatsOf(image->planes[2])[0], 0.0f);
}

// Format conversion, decoding and alpha

TEST(ImageEditor, ConvertRefusals)
{
    SmartReference<Image> image = makeImage(4, 4, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_FALSE(ImageEditor::convertPixelFormat(SmartReference<Image>(), 0));
    // 25, which resize takes as keeping the format, is refused here.
    EXPECT_FALSE(ImageEditor::convertPixelFormat(image, 25));
    EXPECT_FALSE(ImageEditor::convertPixelFormat(image, cpr::PIXEL_FORMAT_BC1));
    EXPECT_FALSE(ImageEditor::convertPixelFormat(makeImage(4, 4, cpr::PIXEL_FORMAT_BC1), 0));
}

TEST(ImageEditor, ConvertKeepsFacesAndLevelsAndRoundTrips)
{
    SmartReference<Image> image = makeImage(8, 4, cpr::PIXEL_FORMAT_BGRA8, 0, 6);
    fillBytes(*image, 51);
    // Levels are added after the fill; conversion must carry all 6 faces and 3 levels.
    ASSERT_TRUE(image->allocateChain(3));
    SmartReference<Image> floats = ImageEditor::convertPixelFormat(image, cpr::PIXEL_FORMAT_RGBAF32);
    ASSERT_TRUE(floats);
    EXPECT_EQ(floats->desc.faces, 6u);
    EXPECT_EQ(floats->desc.mipLevels, 3u);
    // Level 2 of an 8-wide face is 8 / 4 = 2 wide.
    EXPECT_EQ(floats->getPlane(2, 5)->width, 2u);
    // No sRGB decoding: byte b becomes b / 255.
    const uint8_t* bytes = image->getPlane(1, 2)->data;
    const float* values = floatsOf(*floats->getPlane(1, 2));
    // BGRA8 keeps red in byte 2, so float channel 0 comes from bytes[2].
    EXPECT_EQ(values[0], bytes[2] / 255.0f);
    EXPECT_EQ(values[3], bytes[3] / 255.0f);
    SmartReference<Image> back = ImageEditor::convertPixelFormat(floats, cpr::PIXEL_FORMAT_BGRA8);
    ASSERT_TRUE(back);
    // 8-bit to float and back restores every byte exactly.
    EXPECT_EQ(snapshot(*back), snapshot(*image));
}

TEST(ImageEditor, SRGBToLinearDecodesColourInPlace)
{
    EXPECT_FALSE(ImageEditor::sRGBToLinear(SmartReference<Image>()));
    EXPECT_FALSE(ImageEditor::sRGBToLinear(makeImage(4, 4, cpr::PIXEL_FORMAT_BC2)));

    SmartReference<Image> bytes = makeImage(1, 1, cpr::PIXEL_FORMAT_BGRA8);
    const uint8_t pixel[4] = {255, 128, 0, 128};
    std::memcpy(bytes->planes[0].data, pixel, 4);
    ASSERT_TRUE(ImageEditor::sRGBToLinear(bytes));
    // Green sRGB 128 decodes to about 0.216 of 255, stored as 55; 255 and 0 map to themselves and
    // alpha 128 is not decoded.
    const uint8_t decoded[4] = {255, 55, 0, 128};
    EXPECT_EQ(std::memcmp(bytes->planes[0].data, decoded, 4), 0);

    SmartReference<Image> floats = makeImage(2, 2, cpr::PIXEL_FORMAT_RGBAF32, 0);
    // Only level 1 is filled, so the check below shows decoding reaches levels past the first.
    std::fill(floatsOf(floats->planes[1]), floatsOf(floats->planes[1]) + 4, 0.5f);
    ASSERT_TRUE(ImageEditor::sRGBToLinear(floats));
    EXPECT_NEAR(floatsOf(floats->planes[1])[0], 0.2140411f, 1e-6f);
    EXPECT_EQ(floatsOf(floats->planes[1])[3], 0.5f);
}

TEST(ImageEditor, PredivideAlphaCases)
{
    EXPECT_FALSE(ImageEditor::predivideAlpha(SmartReference<Image>(), false));
    EXPECT_FALSE(ImageEditor::predivideAlpha(makeImage(4, 4, cpr::PIXEL_FORMAT_BC3), false));

    struct Case
    {
        float in[4];
        float out[4];
    };
    // 0.25 over alpha 0.5 gives 0.5; alpha 0 gives all zeros rather than infinity; alpha 1 leaves
    // colour alone; 0.5 over 0.25 gives 2, above 1, as float storage keeps it.
    const Case cases[] = {
        {{0.25f, 0.25f, 0.25f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {{0.3f, 0.6f, 0.9f, 0.0f}, {0, 0, 0, 0}},
        {{0.1f, 0.2f, 0.3f, 1.0f}, {0.1f, 0.2f, 0.3f, 1.0f}},
        {{0.5f, 0.5f, 0.5f, 0.25f}, {2, 2, 2, 0.25f}},
    };
    SmartReference<Image> image = makeImage(4, 1, cpr::PIXEL_FORMAT_RGBAF32);
    for (uint32_t x = 0; x < 4; ++x)
        writePixel(image, x, 0, cases[x].in);
    ASSERT_TRUE(ImageEditor::predivideAlpha(image, false));
    for (uint32_t x = 0; x < 4; ++x) {
        float out[4];
        samplePixel(image, 0, 0, x, 0, out);
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(out[c], cases[x].out[c]) << x;
    }

    SmartReference<Image> nan = makeImage(1, 1, cpr::PIXEL_FORMAT_RGBAF32);
    const float withNaN[4] = {0.5f, 0.5f, 0.5f, NAN};
    writePixel(nan, 0, 0, withNaN);
    ASSERT_TRUE(ImageEditor::predivideAlpha(nan, false));
    // A NaN alpha gives NaN colour, not the zero colour of alpha 0.
    EXPECT_TRUE(std::isnan(floatsOf(nan->planes[0])[0]));
}

TEST(ImageEditor, SRGBPredivideWorksOnLinearColour)
{
    SmartReference<Image> image = makeImage(1, 1, cpr::PIXEL_FORMAT_BGRA8);
    const uint8_t pixel[4] = {128, 128, 128, 128};
    std::memcpy(image->planes[0].data, pixel, 4);
    ASSERT_TRUE(ImageEditor::predivideAlpha(image, true));
    // Decode 128, divide by alpha 128 / 255, encode again and truncate; the red channel is byte 2
    // of BGRA8.
    float expected[3] = {vesk::ColorSpace::sLinearColorLUT[128] / (128 / 255.0f), 0, 0};
    vesk::ColorSpace::linearTosRGB(expected, expected);
    EXPECT_EQ(image->planes[0].data[2], uint8_t(expected[0] * 255));
    EXPECT_EQ(image->planes[0].data[3], 128);
}

// Cube maps

TEST(ImageEditor, PanoramaFaceSizes)
{
    // The cases fit a quarter of the width rounded down, then up to a power of two, held between 2
    // and 2048: 3000 / 4 = 750 gives 1024, 11 / 4 = 2 stays 2, 12 / 4 = 3 gives 4.
    const unsigned cases[][2] = {{0, 2},      {1, 2},      {8, 2},      {10, 2},     {11, 2},
                                 {12, 4},     {100, 32},   {1024, 256}, {2048, 512}, {3000, 1024},
                                 {4096, 1024}, {6000, 2048}, {8192, 2048}, {100000, 2048}, {0xffffffffu, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageEditor::getPanoramaFaceSize(c[0]), c[1]) << c[0];
}

TEST(ImageEditor, PanoramaRefusals)
{
    EXPECT_FALSE(ImageEditor::convertPanoramaToCubeMap(SmartReference<Image>(), 25, false));
    EXPECT_FALSE(ImageEditor::convertPanoramaToCubeMap(makeImage(64, 32, cpr::PIXEL_FORMAT_BC1), 25, false));
    EXPECT_FALSE(ImageEditor::convertPanoramaToCubeMap(makeImage(64, 32, cpr::PIXEL_FORMAT_BGRA8),
                                                       cpr::PIXEL_FORMAT_BC1, false));
}

TEST(ImageEditor, PanoramaLongitudeAndLatitudeReachTheRightFaces)
{
    // Each panorama texel holds its own position, so a bilinear sample
    // returns where it was taken.
    const uint32_t width = 100, height = 50;
    SmartReference<Image> panorama = makeImage(width, height, cpr::PIXEL_FORMAT_RGF32);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Each texel centre stores its own u and v in (0, 1).
            const float position[4] = {(x + 0.5f) / width, (y + 0.5f) / height, 0, 1};
            writePixel(panorama, x, y, position);
        }
    }
    SmartReference<Image> cube = ImageEditor::convertPanoramaToCubeMap(panorama, cpr::PIXEL_FORMAT_RGBAF32, false);
    ASSERT_TRUE(cube);
    // 100 / 4 = 25 rounds up to 32-texel faces.
    EXPECT_EQ(cube->desc.width, 32u);
    EXPECT_EQ(cube->desc.height, 32u);
    EXPECT_EQ(cube->desc.faces, 6u);
    EXPECT_EQ(cube->desc.mipLevels, 1u);
    EXPECT_EQ(cube->desc.format, cpr::PIXEL_FORMAT_RGBAF32);

    const double pi = 3.14159265358979323846;
    int checked = 0;
    for (unsigned face = 0; face < 6; ++face) {
        for (uint32_t row = 0; row < 32; ++row) {
            for (uint32_t column = 0; column < 32; ++column) {
                float d[3];
                // The direction through the centre of this face texel, face coordinates from -1 to
                // 1.
                vesk::CubeSampler::getFaceDirection(int(face), (2 * column + 1) / 32.0f - 1, (2 * row + 1) / 32.0f - 1,
                                                    d);
                // Longitude from atan2(z, x) and latitude from y over the direction's length, both
                // mapped to [0, 1] to match what the panorama stores.
                const double u = std::atan2(d[2], d[0]) / (2 * pi) + 0.5;
                const double v = std::asin(d[1] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])) / pi + 0.5;
                // Where the sampler clamps (at the first texel centre and
                // half way into the last texel), the ramp stops following.
                if (u < 0.5 / width || u > 1 - 1.0 / width || v < 0.5 / height || v > 1 - 1.0 / height)
                    continue;
                float got[4];
                samplePixel(cube, 0, face, column, row, got);
                EXPECT_NEAR(got[0], u, 1e-4) << "face " << face << " at " << column << ", " << row;
                EXPECT_NEAR(got[1], v, 1e-4) << "face " << face << " at " << column << ", " << row;
                ++checked;
            }
        }
    }
    // Most of the 6 x 32 x 32 = 6144 texels fall inside the unclamped range and are checked.
    EXPECT_GT(checked, 5000);

    // Face centres: +X looks at the middle of the picture, +Z a quarter
    // further right, +Y at the top rows, -Y at the bottom row.
    struct Centre
    {
        unsigned face;
        float u, v;
    };
    // Faces 0, 4 and 5 sit on the equator at u 0.5, 0.75 and 0.25; on faces 2 and 3 u turns round
    // the pole, so u -1 marks it unchecked and v is compared with the clamp limits.
    const Centre centres[] = {{0, 0.5f, 0.5f}, {4, 0.75f, 0.5f}, {5, 0.25f, 0.5f},
                              {2, -1, 1 - 1.0f / height}, {3, -1, 0.5f / height}};
    for (const Centre& c : centres) {
        float average[2] = {0, 0};
        // Texels 15 and 16 of 32 straddle the face centre; their four values are averaged.
        for (uint32_t j = 15; j < 17; ++j) {
            for (uint32_t i = 15; i < 17; ++i) {
                float got[4];
                samplePixel(cube, 0, c.face, i, j, got);
                average[0] += got[0] / 4;
                average[1] += got[1] / 4;
            }
        }
        if (c.u >= 0) {
            EXPECT_NEAR(average[0], c.u, 1e-3f) << c.face;
        }
        EXPECT_NEAR(average[1], c.v, 0.02f) << c.face;
    }
}

TEST(ImageEditor, PanoramaKeepsItsFormatAndDecodesSRGB)
{
    SmartReference<Image> panorama = makeImage(16, 8, cpr::PIXEL_FORMAT_BGRA8);
    // One colour everywhere: any filtering, with or without an sRGB round trip, must give it back
    // within one step.
    for (uint64_t i = 0; i < panorama->planes[0].size; i += 4) {
        const uint8_t pixel[4] = {30, 120, 200, 255};
        std::memcpy(panorama->planes[0].data + i, pixel, 4);
    }
    for (bool sRGB : {false, true}) {
        // 25 keeps the panorama's BGRA8, and 16 / 4 gives 4-texel faces.
        SmartReference<Image> cube = ImageEditor::convertPanoramaToCubeMap(panorama, 25, sRGB);
        ASSERT_TRUE(cube);
        EXPECT_EQ(cube->desc.format, cpr::PIXEL_FORMAT_BGRA8);
        EXPECT_EQ(cube->desc.width, 4u);
        for (unsigned face = 0; face < 6; ++face) {
            for (uint64_t i = 0; i < cube->planes[face].size; i += 4) {
                EXPECT_NEAR(cube->planes[face].data[i], 30, 1);
                EXPECT_NEAR(cube->planes[face].data[i + 1], 120, 1);
                EXPECT_NEAR(cube->planes[face].data[i + 2], 200, 1);
            }
        }
    }
}

TEST(ImageEditor, CrossShapes)
{
    struct Case
    {
        uint32_t width, height;
        bool vertical;
        uint32_t face;
    };
    // Horizontal crosses are 4 x 3 faces and vertical ones 3 x 4; a picture whose sides do not
    // split that way, or with the other orientation, gives null, while 1024 x 768 horizontal gives
    // 256.
    const Case cases[] = {{1000, 700, false, 0}, {1000, 700, true, 0},  {1024, 768, false, 256},
                          {1024, 768, true, 0},  {768, 1024, true, 256}, {768, 1024, false, 0},
                          {4, 3, false, 1},      {3, 4, true, 1}};
    for (const Case& c : cases) {
        SmartReference<Image> cube =
            ImageEditor::convertCrossToCubeMap(makeImage(c.width, c.height, cpr::PIXEL_FORMAT_R8), c.vertical, 25);
        EXPECT_EQ(bool(cube), c.face != 0) << c.width << "x" << c.height << " vertical " << c.vertical;
        if (cube) {
            EXPECT_EQ(cube->desc.width, c.face);
            EXPECT_EQ(cube->desc.faces, 6u);
        }
    }
    EXPECT_FALSE(ImageEditor::convertCrossToCubeMap(SmartReference<Image>(), false, 25));
    EXPECT_FALSE(ImageEditor::convertCrossToCubeMap(makeImage(16, 12, cpr::PIXEL_FORMAT_BC1), false, 25));
    EXPECT_FALSE(ImageEditor::convertCrossToCubeMap(makeImage(16, 12, cpr::PIXEL_FORMAT_R8), false,
                                                    cpr::PIXEL_FORMAT_BC2));
}

TEST(ImageEditor, CrossCellsBecomeTheRightFacesTurnedTheRightWay)
{
    struct Cell
    {
        uint32_t column, row;
        bool turned;
    };
    // Cells counted from the bottom-left of the picture.
    const Cell horizontal[6] = {{2, 1, true}, {0, 1, true}, {1, 2, false}, {1, 0, false}, {3, 1, true}, {1, 1, true}};
    // turned marks faces that come out rotated by half a turn, so both coordinates run backwards.
    const Cell vertical[6] = {{2, 2, true}, {0, 2, true}, {1, 3, false}, {1, 1, false}, {1, 0, false}, {1, 2, true}};
    const uint32_t n = 4;
    for (bool isVertical : {false, true}) {
        const uint32_t width = (isVertical ? 3 : 4) * n, height = (isVertical ? 4 : 3) * n;
        SmartReference<Image> cross = makeImage(width, height, cpr::PIXEL_FORMAT_RF32);
        // Each texel tells its cell and its place inside the cell.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                floatsOf(cross->planes[0])[x + y * width] = float(1000 * (x / n + 10 * (y / n)) + x % n + 10 * (y % n));
        // With n 4, texel (5, 6) is cell (1, 1) at (1, 2) and holds 11021; the check below
        // rebuilds that number from the face's cell.
        SmartReference<Image> cube = ImageEditor::convertCrossToCubeMap(cross, isVertical, cpr::PIXEL_FORMAT_RGBAF32);
        ASSERT_TRUE(cube);
        for (unsigned face = 0; face < 6; ++face) {
            const Cell& cell = (isVertical ? vertical : horizontal)[face];
            for (uint32_t j = 0; j < n; ++j) {
                for (uint32_t i = 0; i < n; ++i) {
                    const uint32_t ci = cell.turned ? n - 1 - i : i, cj = cell.turned ? n - 1 - j : j;
                    float got[4];
                    samplePixel(cube, 0, face, i, j, got);
                    EXPECT_EQ(got[0], float(1000 * (cell.column + 10 * cell.row) + ci + 10 * cj))
                        << (isVertical ? "vertical" : "horizontal") << " face " << face << " at " << i << ", " << j;
                    // RF32 has no alpha, and the cube's alpha must be 1.
                    EXPECT_EQ(got[3], 1.0f);
                }
            }
        }
    }
}

TEST(ImageEditor, MeldRefusals)
{
    // Refused: null, four faces, non-square faces and a block format.
    EXPECT_FALSE(ImageEditor::meldCubeMapEdges(SmartReference<Image>(), 1, false));
    EXPECT_FALSE(ImageEditor::meldCubeMapEdges(makeImage(8, 8, cpr::PIXEL_FORMAT_BGRA8, 1, 4), 1, false));
    EXPECT_FALSE(ImageEditor::meldCubeMapEdges(makeImage(8, 4, cpr::PIXEL_FORMAT_BGRA8, 1, 6), 1, false));
    EXPECT_FALSE(ImageEditor::meldCubeMapEdges(makeImage(8, 8, cpr::PIXEL_FORMAT_BC1, 1, 6), 1, false));
}

TEST(ImageEditor, MeldWithWeightZeroChangesNothing)
{
    // Weight 0 and a negative weight leave every byte of these formats alone.
    for (uint8_t format : {cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_RGBAF16, cpr::PIXEL_FORMAT_RGB10_A2}) {
        SmartReference<Image> cube = makeImage(8, 8, format, 0, 6);
        fillValues(*cube, format);
        const auto before = snapshot(*cube);
        ASSERT_TRUE(ImageEditor::meldCubeMapEdges(cube, 0, false));
        EXPECT_EQ(snapshot(*cube), before) << cpr::PixelFormatNames[format];
        ASSERT_TRUE(ImageEditor::meldCubeMapEdges(cube, -3, false));
        EXPECT_EQ(snapshot(*cube), before) << cpr::PixelFormatNames[format];
    }
    // sRGB encoding of a decoded byte may land one step lower.
    SmartReference<Image> cube = makeImage(8, 8, cpr::PIXEL_FORMAT_BGRA8, 0, 6);
    fillBytes(*cube, 61);
    const auto before = snapshot(*cube);
    ASSERT_TRUE(ImageEditor::meldCubeMapEdges(cube, 0, true));
    const auto after = snapshot(*cube);
    for (size_t plane = 0; plane < before.size(); ++plane)
        for (size_t i = 0; i < before[plane].size(); ++i)
            EXPECT_LE(std::abs(int(after[plane][i]) - int(before[plane][i])), 1);
}

TEST(ImageEditor, MeldWithWeightOneMakesEverySeamAgree)
{
    // Both weights must leave partner texels exactly equal.
    for (float weight : {1.0f, 5.0f}) {
        SmartReference<Image> cube = makeImage(8, 8, cpr::PIXEL_FORMAT_RGBAF32, 0, 6);
        fillValues(*cube, 71);
        // Kept to check, after the loop, that texel (3, 3) of the first plane is untouched: (3 * 8
        // + 3) * 16 bytes in, 16 bytes a pixel.
        const auto before = snapshot(*cube);
        ASSERT_TRUE(ImageEditor::meldCubeMapEdges(cube, weight, false));
        // Levels of one texel are every corner at once; those come below.
        for (unsigned level = 0; level + 1 < cube->desc.mipLevels; ++level) {
            const uint32_t size = cube->planes[level].width;
            for (const vesk::CubeMapSeams::Edge& edge : vesk::CubeMapSeams::edges) {
                // k covers the inner texels 1 to size - 2; the two end texels are corners, where
                // three faces meet, checked below.
                for (uint32_t k = 1; k + 1 < size; ++k) {
                    const vesk::CubeMapSeams::Texel a =
                        vesk::CubeMapSeams::getSideTexel(edge.faceA, edge.sideA, k, size);
                    const vesk::CubeMapSeams::Texel b = vesk::CubeMapSeams::getPartnerTexel(edge, k, size);
                    float va[4], vb[4];
                    samplePixel(cube, level, a.face, a.column, a.row, va);
                    samplePixel(cube, level, b.face, b.column, b.row, vb);
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(va[c], vb[c]) << "level " << level << " faces " << a.face << ", " << b.face;
                }
            }
            // Each corner lists three texels, one on each face meeting there; all must hold the
            // same value.
            for (const auto& corner : vesk::CubeMapSeams::corners) {
                float values[3][4];
                for (int i = 0; i < 3; ++i) {
                    const vesk::CubeMapSeams::Texel t = vesk::CubeMapSeams::getCornerTexel(corner[i], size);
                    samplePixel(cube, level, t.face, t.column, t.row, values[i]);
                }
                for (int c = 0; c < 4; ++c) {
                    EXPECT_EQ(values[0][c], values[1][c]) << "level " << level;
                    EXPECT_EQ(values[0][c], values[2][c]) << "level " << level;
                }
            }
        }
        // Inner texels stay as they were.
        EXPECT_EQ(std::memcmp(cube->planes[0].data + (3 * 8 + 3) * 16, before[0].data() + (3 * 8 + 3) * 16, 16), 0);
    }
}

TEST(ImageEditor, MeldOnTwoTexelFacesChangesOnlyCorners)
{
    SmartReference<Image> cube = makeImage(2, 2, cpr::PIXEL_FORMAT_RGBAF32, 0, 6);
    fillValues(*cube, 81);
    ASSERT_TRUE(ImageEditor::meldCubeMapEdges(cube, 1, false));
    // 2 x 2 faces give a chain of two levels.
    ASSERT_EQ(cube->desc.mipLevels, 2u);
    // Every texel of a 2 x 2 face is a corner: each corner's three agree.
    for (const auto& corner : vesk::CubeMapSeams::corners) {
        float values[3][4];
        for (int i = 0; i < 3; ++i) {
            const vesk::CubeMapSeams::Texel t = vesk::CubeMapSeams::getCornerTexel(corner[i], 2);
            samplePixel(cube, 0, t.face, t.column, t.row, values[i]);
        }
        EXPECT_EQ(values[0][0], values[1][0]);
        EXPECT_EQ(values[0][0], values[2][0]);
    }
}

TEST(ImageEditor, MeldOnOneTexelFacesStaysInside)
{
    SmartReference<Image> cube = makeImage(1, 1, cpr::PIXEL_FORMAT_RGBAF32, 1, 6);
    // Face i holds i in red; with one texel per face each texel sits at every corner of its face.
    const float values[6] = {0, 1, 2, 3, 4, 5};
    for (unsigned face = 0; face < 6; ++face) {
        const float texel[4] = {values[face], 0, 0, 1};
        writePixel(cube, 0, 0, texel, face);
    }
    ASSERT_TRUE(ImageEditor::meldCubeMapEdges(cube, 1, false));
    // Only corners: each face moved towards the others, none past them.
    for (unsigned face = 0; face < 6; ++face) {
        const float value = floatsOf(cube->planes[face])[0];
        EXPECT_GT(value, 0.0f);
        EXPECT_LT(value, 5.0f);
    }
}
