/*
 * Checks how Image lays out and allocates its planes. The cases cover descriptor defaults, repair
 * of bad sizes and formats, mip chain lengths, byte sizes for packed and block formats, face-major
 * plane order, resizing a chain in place, and logged failures. create returns a null reference
 * when allocation is refused, while a directly constructed Image is left with no levels and no
 * planes. LogRecorder captures log lines so the failure messages can be matched.
 */
#include <gtest/gtest.h>

#include "corvane/platform/image/Image.h"
#include "cpr/src/PixelFormat.h"
#include "support/LogRecorder.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::SmartReference;

namespace {

} // namespace

TEST(Image, DescriptionDefaults)
{
    const ImageDesc desc;
    EXPECT_EQ(desc.width, 1u);
    EXPECT_EQ(desc.height, 1u);
    EXPECT_EQ(desc.depth, 1u);
    EXPECT_EQ(desc.faces, 1u);
    EXPECT_EQ(desc.mipLevels, 1u);
    EXPECT_EQ(desc.format, cpr::PIXEL_FORMAT_BGRA8);
}

TEST(Image, ZeroSizesAndUnknownFormatsAreMended)
{
    // Arguments run width, height, format, levels, faces, depth. Zero sizes, the out-of-range
    // format 200 and depth 0 are all replaced, giving one 1 x 1 BGRA8 plane of 4 bytes.
    SmartReference<Image> image = Image::create(ImageDesc(0, 0, 200, 1, 1, 0));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.width, 1u);
    EXPECT_EQ(image->desc.height, 1u);
    EXPECT_EQ(image->desc.depth, 1u);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_EQ(image->desc.mipLevels, 1u);
    EXPECT_EQ(image->planes[0].size, 4u);
}

TEST(Image, AnyLevelCountButOneAsksForTheFullChain)
{
    for (uint8_t asked : {0, 2, 9, 255}) {
        // 256 x 64 needs 9 levels, one per halving of 256 down to 1; the shorter side stays at 1
        // from level 6 on.
        SmartReference<Image> image = Image::create(ImageDesc(256, 64, cpr::PIXEL_FORMAT_BGRA8, asked));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->desc.mipLevels, 9u) << int(asked);
        for (unsigned level = 0; level < 9; ++level) {
            EXPECT_EQ(image->planes[level].width, std::max(256u >> level, 1u));
            EXPECT_EQ(image->planes[level].height, std::max(64u >> level, 1u));
            EXPECT_EQ(image->planes[level].size, 4ull * image->planes[level].width * image->planes[level].height);
        }
    }
}

TEST(Image, ChainLengths)
{
    struct Case
    {
        uint32_t width, height, depth;
        unsigned levels;
    };
    // The longest of width, height and depth sets the length: 5 halves to 2 and then 1 for 3
    // levels, depth 16 gives 5, and 2^32 - 1 gives 32.
    const Case cases[] = {{1, 1, 1, 1}, {2, 1, 1, 2}, {256, 64, 1, 9}, {3, 5, 1, 3}, {1, 1, 16, 5},
                          {4096, 4096, 1, 13}, {0xffffffffu, 1, 1, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(Image::getFullChainLength(c.width, c.height, c.depth), c.levels) << c.width << "x" << c.height;
}

TEST(Image, PlaneByteSizes)
{
    struct Case
    {
        cpr::PixelFormat format;
        uint32_t width, height, depth;
        uint64_t bytes;
    };
    const Case cases[] = {
        {cpr::PIXEL_FORMAT_BC1, 2, 2, 1, 8},        {cpr::PIXEL_FORMAT_BC1, 5, 5, 1, 32},
        {cpr::PIXEL_FORMAT_BC1, 1, 1, 1, 8},        {cpr::PIXEL_FORMAT_BC2, 1, 1, 1, 16},
        {cpr::PIXEL_FORMAT_BC3, 8, 4, 1, 32},       {cpr::PIXEL_FORMAT_BC4, 4, 12, 1, 24},
        {cpr::PIXEL_FORMAT_BC5, 3, 9, 2, 96},       {cpr::PIXEL_FORMAT_BC7, 16, 16, 1, 256},
        {cpr::PIXEL_FORMAT_RGBAF32, 3, 2, 2, 192},  {cpr::PIXEL_FORMAT_R8, 3, 1, 1, 3},
        {cpr::PIXEL_FORMAT_RGB5_A1, 7, 3, 1, 42},   {cpr::PIXEL_FORMAT_RGBAF16, 5, 1, 3, 120},
        {cpr::PIXEL_FORMAT_DEPTH16, 2, 2, 1, 8},    {cpr::PIXEL_FORMAT_BC1, 0xffffffffu, 1, 1, 0x200000000ull},
    };
    for (const Case& c : cases) {
        uint64_t bytes = 0;
        ASSERT_TRUE(Image::getPlaneByteSize(c.format, c.width, c.height, c.depth, bytes));
        EXPECT_EQ(bytes, c.bytes) << cpr::PixelFormatNames[c.format] << " " << c.width << "x" << c.height;
    }
    uint64_t bytes = 0;
    // Three sides of 2^32 - 1 texels at 16 bytes each overflow 64 bits, and PIXEL_FORMAT_COUNT is
    // past the last format; both must report failure.
    EXPECT_FALSE(Image::getPlaneByteSize(cpr::PIXEL_FORMAT_RGBAF32, 0xffffffffu, 0xffffffffu, 0xffffffffu, bytes));
    EXPECT_FALSE(Image::getPlaneByteSize(cpr::PIXEL_FORMAT_COUNT, 1, 1, 1, bytes));
}

TEST(Image, BlockChainsHoldWholeBlocksAtEveryLevel)
{
    SmartReference<Image> image = Image::create(ImageDesc(8, 2, cpr::PIXEL_FORMAT_BC3, 0));
    ASSERT_TRUE(image);
    // Every level of the 8 x 2 chain holds at least one whole 16-byte BC3 block, so levels 1 to 3
    // (4 x 1, 2 x 1 and 1 x 1) each take 16 bytes.
    ASSERT_EQ(image->desc.mipLevels, 4u);
    const uint64_t sizes[] = {32, 16, 16, 16};
    for (unsigned level = 0; level < 4; ++level)
        EXPECT_EQ(image->planes[level].size, sizes[level]) << level;
}

TEST(Image, PlanesAreFaceMajor)
{
    SmartReference<Image> image = Image::create(ImageDesc(4, 4, cpr::PIXEL_FORMAT_R8, 0, 6));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->desc.mipLevels, 3u);
    for (unsigned face = 0; face < 6; ++face) {
        for (unsigned level = 0; level < 3; ++level) {
            const Image::Plane* plane = image->getPlane(level, face);
            // Each face holds its three levels in a row, so plane (level, face) is planes[level +
            // face * 3].
            EXPECT_EQ(plane, &image->planes[level + face * 3]);
            EXPECT_EQ(plane->width, 4u >> level);
            EXPECT_EQ(plane->size, (16u >> level) >> level);
        }
    }
    EXPECT_EQ(image->getPlane(3, 0), nullptr);
    EXPECT_EQ(image->getPlane(0, 6), nullptr);
}

TEST(Image, GrowingAndShrinkingTheChainKeepsLevelZero)
{
    SmartReference<Image> image = Image::create(ImageDesc(16, 8, cpr::PIXEL_FORMAT_RGBAF16, 1, 6));
    ASSERT_TRUE(image);
    uint8_t* levelZero[6];
    for (unsigned face = 0; face < 6; ++face) {
        // With one level, planes[face] is level 0 of each face. A marker byte is written so the
        // contents can be checked after reallocation.
        levelZero[face] = image->planes[face].data;
        levelZero[face][0] = uint8_t(face + 1);
    }
    // The full chain for 16 x 8 is 5 levels, and level 0 of each face keeps both its address and
    // its bytes.
    ASSERT_TRUE(image->allocateMipmaps());
    ASSERT_EQ(image->desc.mipLevels, 5u);
    for (unsigned face = 0; face < 6; ++face) {
        EXPECT_EQ(image->getPlane(0, face)->data, levelZero[face]);
        EXPECT_EQ(levelZero[face][0], face + 1);
    }
    uint8_t* levelTwo = image->getPlane(2, 5)->data;
    // Shrinking to 3 levels keeps the level 2 plane of the last face at the same address.
    ASSERT_TRUE(image->allocateChain(3));
    EXPECT_EQ(image->getPlane(2, 5)->data, levelTwo);
    ASSERT_TRUE(image->allocateChain(1));
    EXPECT_EQ(image->desc.mipLevels, 1u);
    for (unsigned face = 0; face < 6; ++face)
        EXPECT_EQ(image->getPlane(0, face)->data, levelZero[face]);
}

TEST(Image, FacelessImageHasNoPlanes)
{
    SmartReference<Image> image = Image::create(ImageDesc(8, 8, cpr::PIXEL_FORMAT_BGRA8, 0, 0));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->planes, nullptr);
    EXPECT_EQ(image->getPlane(0, 0), nullptr);
}

TEST(Image, SizesThatDoNotFitFailWithALogLine)
{
    struct Case
    {
        ImageDesc desc;
        const char* line;
    };
    // The first case needs 2^36 bytes and is refused, the second overflows the byte count, and the
    // third is a 16-level, six-face chain of 32768 x 32768.
    const Case cases[] = {
        {ImageDesc(65536, 65536, cpr::PIXEL_FORMAT_RGBAF32),
         "Image: cannot allocate 1 levels of 65536 x 65536 x 1 RGBAF32 pixels in 1 faces"},
        {ImageDesc(0xffffffffu, 0xffffffffu, cpr::PIXEL_FORMAT_RGBAF32, 1, 1, 0xffffffffu),
         "Image: cannot allocate 1 levels of 4294967295 x 4294967295 x 4294967295 RGBAF32 pixels in 1 faces"},
        {ImageDesc(32768, 32768, cpr::PIXEL_FORMAT_BGRA8, 0, 6),
         "Image: cannot allocate 16 levels of 32768 x 32768 x 1 BGRA8 pixels in 6 faces"},
    };
    for (const Case& c : cases) {
        corvane_test::LogRecorder log;
        EXPECT_FALSE(Image::create(c.desc));
        EXPECT_TRUE(log.contains(c.line)) << c.line;

        // Construction alone does not fail: on a refused size, the image is left with zero levels
        // and no planes.
        Image image(c.desc);
        EXPECT_EQ(image.desc.mipLevels, 0u);
        EXPECT_EQ(image.planes, nullptr);
        EXPECT_EQ(image.getPlane(0, 0), nullptr);
    }
}

TEST(Image, ARefusedChainLeavesTheImageAsItWas)
{
    SmartReference<Image> image = Image::create(ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8));
    ASSERT_TRUE(image);
    Image::Plane* planes = image->planes;
    corvane_test::LogRecorder log;
    // 256 levels is more than the 3-level chain of a 4 x 4 image. The refusal logs one line and
    // leaves the planes pointer and the level count unchanged.
    EXPECT_FALSE(image->allocateChain(256));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(image->planes, planes);
    EXPECT_EQ(image->desc.mipLevels, 1u);
}
