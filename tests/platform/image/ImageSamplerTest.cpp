/*
 * Checks how ImageSampler binds to one plane of an image, and how it reads, writes and bilinearly
 * samples texels. makeRamp builds one-channel float planes whose values encode their coordinates
 * through rampValue, so each expected sample can be worked out by hand. sampleRed returns the red
 * channel of a bilinear sample and checks along the way that alpha is 1. The cases cover empty and
 * unusable samplers, face and level choice, edge clamping, planes one texel thin, and sRGB
 * filtering.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/image/ImageSampler.h"
#include "cpr/src/PixelFormat.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::ImageSampler;
using vesk::SmartReference;

namespace {

// A one-channel float plane whose texel (x, y) holds the given function of x and y.
SmartReference<Image> makeRamp(uint32_t width, uint32_t height, float (*value)(uint32_t x, uint32_t y))
{
    ImageDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = cpr::PIXEL_FORMAT_RF32;
    SmartReference<Image> image = Image::create(desc);
    // Texel (x, y) is written at x + y * width, so the plane is treated as tightly packed rows.
    float* texels = reinterpret_cast<float*>(image->planes[0].data);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            texels[x + y * width] = value(x, y);
    return image;
}

float rampValue(uint32_t x, uint32_t y)
{
    // Each step right adds 1 and each step up a row adds 10, so texel (2, 1) holds 12.
    return float(x + 10 * y);
}

float sampleRed(const ImageSampler& sampler, float u, float v)
{
    float out[4];
    sampler.sampleBilinear(out, u, v);
    // RF32 has no alpha channel; the reader must report it as 1.
    EXPECT_EQ(out[3], 1.0f);
    return out[0];
}

} // namespace

TEST(ImageSampler, WithoutAnImageEveryFieldIsZero)
{
    const ImageSampler sampler(SmartReference<Image>(), false, 0, 0);
    EXPECT_EQ(sampler.data, nullptr);
    EXPECT_EQ(sampler.bytesPerPixel, 0u);
    EXPECT_EQ(sampler.width, 0u);
    EXPECT_EQ(sampler.height, 0u);
    EXPECT_EQ(sampler.widthF, 0.0f);
    EXPECT_EQ(sampler.heightF, 0.0f);
    // With no image, the reader still holds the converter of the default format, BGRA8 without
    // sRGB.
    EXPECT_EQ(sampler.reader.convert, vesk::ImageReader(cpr::PIXEL_FORMAT_BGRA8, false).convert);
    EXPECT_FALSE(sampler.isUsable());
}

TEST(ImageSampler, TakesThePlaneOfAFaceAndLevel)
{
    ImageDesc desc;
    desc.width = 8;
    desc.height = 4;
    desc.faces = 6;
    // Zero levels asks for the full chain, which is four levels for 8 x 4. Level 1 of face 4 is
    // therefore 4 x 2, and RGBA16 gives 8 bytes per pixel.
    desc.mipLevels = 0;
    desc.format = cpr::PIXEL_FORMAT_RGBA16;
    SmartReference<Image> image = Image::create(desc);
    const ImageSampler sampler(image, true, 1, 4);
    EXPECT_EQ(sampler.data, image->getPlane(1, 4)->data);
    EXPECT_EQ(sampler.bytesPerPixel, 8u);
    EXPECT_EQ(sampler.width, 4u);
    EXPECT_EQ(sampler.height, 2u);
    EXPECT_EQ(sampler.widthF, 4.0f);
    EXPECT_EQ(sampler.reader.convert, vesk::ImageReader(cpr::PIXEL_FORMAT_RGBA16, true).convert);
    EXPECT_EQ(sampler.writer.convert, vesk::ImageWriter(cpr::PIXEL_FORMAT_RGBA16, true).convert);
    EXPECT_TRUE(sampler.isUsable());

    // A level or face the image lacks gives an empty sampler, not a stray pointer.
    EXPECT_FALSE(ImageSampler(image, false, 4, 0).isUsable());
    EXPECT_FALSE(ImageSampler(image, false, 0, 6).isUsable());
}

TEST(ImageSampler, BlockFormatsHaveNoConverters)
{
    ImageDesc desc;
    desc.format = cpr::PIXEL_FORMAT_BC1;
    const ImageSampler sampler(Image::create(desc), false, 0, 0);
    // The BC1 plane exists, but without per-pixel converters the sampler is not usable.
    EXPECT_NE(sampler.data, nullptr);
    EXPECT_FALSE(sampler.isUsable());
}

TEST(ImageSampler, ReadsAndWritesPixels)
{
    SmartReference<Image> image = makeRamp(3, 2, rampValue);
    const ImageSampler sampler(image, false, 0, 0);
    float pixel[4];
    sampler.read(2, 1, pixel);
    EXPECT_EQ(pixel[0], 12.0f);
    const float written[4] = {-5, 0, 0, 1};
    // Texel (1, 1) of a 3-wide plane sits at index 1 + 1 * 3 = 4.
    sampler.write(1, 1, written);
    EXPECT_EQ(reinterpret_cast<float*>(image->planes[0].data)[4], -5.0f);
}

TEST(ImageSampler, BilinearSamplesOfATwoByTwoPlane)
{
    SmartReference<Image> image = makeRamp(2, 2, rampValue);
    const ImageSampler sampler(image, false, 0, 0);
    struct Case
    {
        float u, v, expected;
    };
    // Texels 0, 1 (bottom row) and 10, 11: the centre is 5.5.
    const Case cases[] = {{0.5f, 0.5f, 5.5f}, {0, 0, 0}, {1, 1, 5.5f}, {0.25f, 0.25f, 0},
                          {0.5f, 0.25f, 0.5f}, {0.25f, 0.5f, 5}, {-3, 7, 5}, {NAN, NAN, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(sampleRed(sampler, c.u, c.v), c.expected) << c.u << ", " << c.v;
}

TEST(ImageSampler, LastTexelCentreAveragesTheLastTwo)
{
    SmartReference<Image> image = makeRamp(4, 3, rampValue);
    const ImageSampler sampler(image, false, 0, 0);
    // At u = 3.5 / 4, the last column's centre, the result is 2.5, halfway between columns 2 and
    // 3. Likewise row 2's centre gives 15, not 20, while an interior centre such as (1, 1) gives
    // its own value, 11.
    EXPECT_FLOAT_EQ(sampleRed(sampler, 3.5f / 4, 0.5f / 3), 2.5f);
    EXPECT_FLOAT_EQ(sampleRed(sampler, 0.5f / 4, 2.5f / 3), 15.0f);
    EXPECT_FLOAT_EQ(sampleRed(sampler, 1.5f / 4, 1.5f / 3), 11.0f);
}

TEST(ImageSampler, PlanesOneTexelWideOrHighStayInside)
{
    struct Case
    {
        uint32_t width, height;
        float u, v, expected;
    };
    const Case cases[] = {
        {1, 1, 0.5f, 0.5f, 0}, {1, 1, 1, 1, 0},       {1, 1, -1, 2, 0},
        {1, 3, 0.5f, 0.5f, 10}, {1, 3, 1, 1, 15},     {1, 3, 0, 0, 0},   {1, 3, 1, 0.25f, 2.5f},
        {4, 1, 0.625f, 0.5f, 2}, {4, 1, 1, 1, 2.5f},  {4, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SmartReference<Image> image = makeRamp(c.width, c.height, rampValue);
        const ImageSampler sampler(image, false, 0, 0);
        EXPECT_FLOAT_EQ(sampleRed(sampler, c.u, c.v), c.expected)
            << c.width << "x" << c.height << " at " << c.u << ", " << c.v;
    }
}

TEST(ImageSampler, SRGBSamplingFiltersLinearValues)
{
    ImageDesc desc;
    desc.width = 2;
    desc.height = 1;
    SmartReference<Image> image = Image::create(desc);
    const uint8_t pixels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    std::copy(pixels, pixels + 8, image->planes[0].data);
    float out[4];
    // Decoded to linear 0 and 1, black and white average to 0.5 at the midpoint between their
    // centres.
    ImageSampler(image, true, 0, 0).sampleBilinear(out, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}
