/*
 * Tests SphereEncoding, which turns a six-face float cube image into coefficients of four channels
 * each and packs them, scaled per channel, into shader parameters. The helper fills each face of
 * an RGBAF32 cube with one colour, so the expected coefficients follow from which faces are lit.
 * Cases cover a constant cube, light from one face, the diffuse convolution and clamping of
 * parameters to the brightness bound. They also check images that loadCubeMap refuses while
 * leaving the stored coefficients untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "corvane/material/frame/BrightnessBound.h"
#include "corvane/material/frame/SphereEncoding.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageSampler.h"
#include "cpr/src/PixelFormat.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::SmartReference;
using vesk::SphereEncoding;

namespace {

// A float cube whose texels are given by the direction's face.
SmartReference<Image> cube(uint32_t width, uint32_t height, const float faceColors[6][4])
{
    // An RGBAF32 image with one layer and six faces; the faces are written one sampler at a time.
    SmartReference<Image> image = Image::create(ImageDesc(width, height, cpr::PIXEL_FORMAT_RGBAF32, 1, 6));
    for (unsigned face = 0; face < 6; ++face) {
        const vesk::ImageSampler sampler(image, false, 0, face);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                sampler.write(x, y, faceColors[face]);
    }
    return image;
}

const float sWhite[6][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};

} // namespace

TEST(SphereEncoding, AWhiteCubeIsAConstant)
{
    SphereEncoding encoding;
    ASSERT_TRUE(encoding.loadCubeMap(cube(16, 16, sWhite)));
    for (int c = 0; c < 4; ++c) {
        // A white cube puts all its weight in coefficient 0, at this fixed value, and every other
        // coefficient stays near 0.
        EXPECT_NEAR(encoding.mCoefficients[0][c], 3.5449077f, 1e-4f);
        for (int k = 1; k < SphereEncoding::sCoefficientCount; ++k)
            EXPECT_NEAR(encoding.mCoefficients[k][c], 0.0f, 1e-4f) << k;
    }
    // With unit scales the white cube's parameters come out as 1 in each channel.
    const float* params = encoding.getShaderParams(1.0f, 1.0f, 1.0f, 1.0f);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(params[c], 1.0f, 1e-5f);
    // The scale goes channel by channel.
    params = encoding.getShaderParams(2.0f, 3.0f, 0.0f, 1.0f);
    EXPECT_NEAR(params[0], 2.0f, 1e-5f);
    EXPECT_NEAR(params[1], 3.0f, 1e-5f);
    EXPECT_EQ(params[2], 0.0f);
}

TEST(SphereEncoding, AnEntryPastTheBrightnessBoundGivesTheBound)
{
    // Every constant is above 1/4, so each row's every entry passes the bound.
    const float bound = vesk::BrightnessBound::sMaximum;
    const struct {
        float coefficient;
        float scale;
        float entry;
    } cases[] = {{1e38f, 1.0f, bound}, {-3e38f, 2.0f, -bound}, {1e38f, 1e38f, bound}, {4.0f, 1e38f, bound},
                 {4.0f, -3e38f, -bound}};
    for (const auto& c : cases) {
        SphereEncoding encoding;
        // Every coefficient of every channel gets the same value, so each entry is one product.
        // Even 4 × 1e38, which overflows a float, must give ±bound.
        for (auto& coefficient : encoding.mCoefficients)
            std::fill(coefficient, coefficient + 4, c.coefficient);
        const float* params = encoding.getShaderParams(c.scale, c.scale, c.scale, c.scale);
        for (int i = 0; i < SphereEncoding::sCoefficientCount * 4; ++i)
            EXPECT_EQ(params[i], c.entry) << c.coefficient << " x " << c.scale << ", entry " << i;
    }
}

TEST(SphereEncoding, LightFromAboveLandsInTheYCoefficient)
{
    // +Y bright, everything else dark: coefficient 1 (y) is positive,
    // 3 (x) and 2 (z) stay near zero by symmetry.
    float faces[6][4] = {};
    faces[2][0] = faces[2][1] = faces[2][2] = faces[2][3] = 1.0f;
    SphereEncoding encoding;
    ASSERT_TRUE(encoding.loadCubeMap(cube(8, 8, faces)));
    EXPECT_GT(encoding.mCoefficients[1][0], 0.1f);
    EXPECT_NEAR(encoding.mCoefficients[2][0], 0.0f, 1e-4f);
    EXPECT_NEAR(encoding.mCoefficients[3][0], 0.0f, 1e-4f);
}

TEST(SphereEncoding, ConvolutionScalesBandsOneAndTwo)
{
    // With all coefficients at 3, coefficient 0 stays 3, coefficients 1 to 3 become 2 and 4 to 8
    // become 0.75. These are factors of 1, 2/3 and 1/4 by band.
    SphereEncoding encoding;
    for (int k = 0; k < SphereEncoding::sCoefficientCount; ++k)
        for (int c = 0; c < 4; ++c)
            encoding.mCoefficients[k][c] = 3.0f;
    encoding.diffuseConvolution();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(encoding.mCoefficients[0][c], 3.0f);
        for (int k = 1; k < 4; ++k)
            EXPECT_NEAR(encoding.mCoefficients[k][c], 2.0f, 1e-6f);
        for (int k = 4; k < 9; ++k)
            EXPECT_EQ(encoding.mCoefficients[k][c], 0.75f);
    }
}

TEST(SphereEncoding, ShapesOtherThanASquareCubeAreRefused)
{
    SphereEncoding encoding;
    // The value 5 shows that a refused load leaves the coefficients untouched. A 16x8 cube, a flat
    // 8x8 image and a null reference are all refused.
    encoding.mCoefficients[0][0] = 5.0f;
    const SmartReference<Image> flat = Image::create(ImageDesc(8, 8, cpr::PIXEL_FORMAT_RGBAF32));
    for (const SmartReference<Image>& image : {cube(16, 8, sWhite), flat, SmartReference<Image>()})
        EXPECT_FALSE(encoding.loadCubeMap(image));
    EXPECT_EQ(encoding.mCoefficients[0][0], 5.0f);
}
