// Building skies from images, their light encodings, the packed textures
// and the selective brightness.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/HalfFloat.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/image/ImageSampler.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Context.h"
#include "cpr/src/Render.h"
#include "scene/sky/SkyFixtures.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

namespace corvane_test {

namespace {

using vesk::Image;
using vesk::SkyBoxResource;
using vesk::SmartReference;

// 4 pi x the band-0 constant: a white sphere's coefficient 0.
constexpr float sWhiteCoefficient = 3.5449077f;

// Sets the three colour channels and an opaque alpha.
void fill(float* rgba, float r, float g, float b)
{
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
    rgba[3] = 1.0f;
}

// Reads texel (x, y) of one face and mip level as four floats.
std::vector<float> texel(const SmartReference<Image>& image, unsigned face, uint32_t x, uint32_t y, unsigned level = 0)
{
    std::vector<float> rgba(4);
    vesk::ImageSampler(image, false, level, face).read(x, y, rgba.data());
    return rgba;
}

// Every texel of every face and level, in order.
std::vector<float> allTexels(const SmartReference<Image>& image)
{
    // Faces form the outer loop and levels the inner one, so two images of the same shape give
    // vectors that compare texel for texel.
    std::vector<float> values;
    for (unsigned face = 0; face < image->desc.faces; ++face) {
        for (unsigned level = 0; level < image->desc.mipLevels; ++level) {
            const vesk::ImageSampler sampler(image, false, level, face);
            for (uint32_t y = 0; y < sampler.height; ++y)
                for (uint32_t x = 0; x < sampler.width; ++x) {
                    float rgba[4];
                    sampler.read(x, y, rgba);
                    values.insert(values.end(), rgba, rgba + 4);
                }
        }
    }
    return values;
}

class SkyBoxResourceGL : public SkyGLTest
{
};

// A one-colour 64 x 32 source makes a constant sky, whose light has only the band-0 term.
TEST_F(SkyBoxResourceGL, AWhiteImageLightsEqually)
{
    const float white[4] = {1, 1, 1, 1};
    const SmartReference<SkyBoxResource> sky =
        SkyBoxResource::createFromImage(makeFlat(64, 32, cpr::PIXEL_FORMAT_RGBAF32, white));
    ASSERT_TRUE(sky);
    // Both encodings must hold the white sphere's band-0 value in all four channels, alpha
    // included. The higher coefficients are checked on red only.
    for (const vesk::SphereEncoding* encoding : {&sky->mSphereEncoding, &sky->mDiffuseEncoding}) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(encoding->mCoefficients[0][c], sWhiteCoefficient, 1e-3f);
        for (int k = 1; k < vesk::SphereEncoding::sCoefficientCount; ++k)
            EXPECT_NEAR(encoding->mCoefficients[k][0], 0.0f, 1e-3f) << k;
    }
}

TEST_F(SkyBoxResourceGL, EachAxisLandsInItsBandOneCoefficient)
{
    // Red holds x, green y, blue z: coefficients 3, 1 and 2.
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    sky->setImages(makeCube(32, [](const float* d, float* rgba) { fill(rgba, d[0], d[1], d[2]); }), nullptr);
    sky->computeSphereEncodings();
    const int coefficientOfChannel[3] = {3, 1, 2};
    for (int channel = 0; channel < 3; ++channel) {
        const int k = coefficientOfChannel[channel];
        EXPECT_NEAR(sky->mSphereEncoding.mCoefficients[k][channel], 2.0467f, 2e-3f) << channel;
        // The diffuse encoding's band-one coefficients are two thirds of the plain encoding's.
        EXPECT_NEAR(sky->mDiffuseEncoding.mCoefficients[k][channel], 2.0467f * 2.0f / 3.0f, 2e-3f) << channel;
        // Each direction component averages to zero over the sphere, so band 0 stays zero in every
        // channel.
        EXPECT_NEAR(sky->mSphereEncoding.mCoefficients[0][channel], 0.0f, 1e-3f) << channel;
    }
}

TEST_F(SkyBoxResourceGL, ASkyWithoutImagesKeepsZeroLightAndSaysSo)
{
    // Bytes that hold no sky still read inline as a sky, with a new sky's brightness of 1.0 and no
    // image.
    const SmartReference<SkyBoxResource> sky = readSky("no sky here");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->mBrightness, 1.0f);
    EXPECT_FALSE(sky->mReflectionImage);
    LogRecorder log;
    // With no image to encode, a contrast change logs the failure and leaves every light
    // coefficient at zero.
    sky->applyContrast(0.5f, 2.0f, 1.0f, 1.0f);
    EXPECT_TRUE(log.contains("cannot create sphere light encoding"));
    for (int k = 0; k < vesk::SphereEncoding::sCoefficientCount; ++k)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(sky->mSphereEncoding.mCoefficients[k][c], 0.0f);
}

TEST(SkyBoxResource, HalfFloatsPackIntoElevenElevenTenWords)
{
    const uint16_t one = vesk::HalfFloat::toHalf(1.0f), minusOne = vesk::HalfFloat::toHalf(-1.0f);
    struct Case
    {
        uint16_t rgb[3];
        uint32_t packed;
    };
    // Red takes the lowest field, green the field from bit 11 and blue the field from bit 22. The
    // third case shows negative channels packing as zero.
    const Case cases[] = {
        {{one, one, one}, 0x3C0u | 0x3C0u << 11 | 0x1E0u << 22},
        {{one, 0, 0}, 0x3C0u},
        {{minusOne, one, minusOne}, 0x3C0u << 11},
        // Mantissa bits are cut, not rounded: 1 + 1/1024 packs as 1.
        {{uint16_t(one + 1), uint16_t(one + 1), uint16_t(one + 1)}, 0x3C0u | 0x3C0u << 11 | 0x1E0u << 22},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SkyBoxResource::packHalfPixel(test.rgb), test.packed);
}

TEST_F(SkyBoxResourceGL, APackedCubeFillsExactlyItsPlanes)
{
    // A white 256 cube whose mip chain must come out at exactly the reflection's level count.
    SmartReference<Image> cube = makeCube(256, [](const float*, float* rgba) { fill(rgba, 1, 1, 1); });
    ASSERT_TRUE(vesk::ImageEditor::generateMipmaps(cube, false));
    ASSERT_EQ(cube->desc.mipLevels, SkyBoxResource::sReflectionLevels);
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    // When the device has the packed format, compressFloat returns a new R11G11B10F image with the
    // source's level count.
    const SmartReference<Image> packed = sky->compressFloat(cube);
    ASSERT_NE(packed, cube);
    ASSERT_EQ(packed->desc.format, cpr::PIXEL_FORMAT_R11G11B10F);
    ASSERT_EQ(packed->desc.mipLevels, cube->desc.mipLevels);
    const uint32_t white = 0x3C0u | 0x3C0u << 11 | 0x1E0u << 22;
    // The planes run six faces times the levels. Each must hold four bytes per texel, with its
    // first and last words white.
    for (unsigned p = 0; p < 6u * packed->desc.mipLevels; ++p) {
        const Image::Plane& plane = packed->planes[p];
        ASSERT_EQ(plane.size, uint64_t(plane.width) * plane.height * 4);
        const uint32_t* words = reinterpret_cast<const uint32_t*>(plane.data);
        EXPECT_EQ(words[0], white);
        EXPECT_EQ(words[plane.size / 4 - 1], white) << "plane " << p;
    }
    // Without the device's packed format, and for other formats, the image
    // itself serves.
    uint8_t& available = cpr::Render::getContext()->formats[cpr::PIXEL_FORMAT_R11G11B10F].texture;
    const uint8_t had = available;
    available = 0;
    EXPECT_EQ(sky->compressFloat(cube), cube);
    available = had;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const SmartReference<Image> bytes = makeFlat(4, 4, cpr::PIXEL_FORMAT_BGRA8, grey);
    // An 8-bit source comes back as it is, and a null image gives null.
    EXPECT_EQ(sky->compressFloat(bytes), bytes);
    EXPECT_FALSE(sky->compressFloat(nullptr));
}

TEST_F(SkyBoxResourceGL, TheSourceShapePicksTheCubeLayout)
{
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    struct Case
    {
        const char* name;
        uint32_t width, height;
        uint32_t faceSize;
    };
    // Both crosses have 16-texel faces: 48 / 3 = 64 / 4 = 16, whichever way the cross lies. The 2
    // x 1 source is read as a panorama.
    const Case cases[] = {
        {"vertical cross", 48, 64, 16},
        {"horizontal cross", 64, 48, 16},
        {"panorama", 64, 32, vesk::ImageEditor::getPanoramaFaceSize(64)},
    };
    for (const Case& test : cases) {
        const SmartReference<SkyBoxResource> sky =
            SkyBoxResource::createFromImage(makeFlat(test.width, test.height, cpr::PIXEL_FORMAT_RGBAF16, grey));
        ASSERT_TRUE(sky) << test.name;
        // The background keeps the source's face size. The reflection always has the fixed
        // reflection size and the full level count.
        EXPECT_EQ(sky->mBackgroundImage->desc.faces, 6) << test.name;
        EXPECT_EQ(sky->mBackgroundImage->desc.width, test.faceSize) << test.name;
        EXPECT_EQ(sky->mReflectionImage->desc.width, SkyBoxResource::sReflectionSize) << test.name;
        EXPECT_EQ(sky->mReflectionImage->desc.mipLevels, SkyBoxResource::sReflectionLevels) << test.name;
        EXPECT_NE(sky->mBackgroundTexture, sky->mReflectionTexture) << test.name;
    }
    // A six-face DDS is the cube itself.
    const TempFolder folder;
    const std::string path = folder.file("cube.dds");
    // An 8 x 8 cube saved as a DDS file is loaded back by path.
    ASSERT_TRUE(vesk::ImageLoader::writeFile(makeCube(8, directionColor), path.c_str()));
    const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(path.c_str());
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->mBackgroundImage->desc.width, 8u);
    // Texel (4, 4) of 8 sits 0.125 off the face centre on both axes. So the unit direction's main
    // component is 1 / sqrt(1 + 2 x 0.125²) ≈ 0.985, which the test expects in red on face 0.
    EXPECT_NEAR(texel(sky->mBackgroundImage, 0, 4, 4)[0], 0.5f + 0.5f * 0.99f, 0.02f);
}

TEST_F(SkyBoxResourceGL, OnlyDisplayEncodedSourcesAreLinearised)
{
    const float half[4] = {0.5f, 0.5f, 0.5f, 1};
    float linear[4];
    // The expected value for the 8-bit and 16-bit integer formats: 0.5 taken from sRGB to linear.
    vesk::ColorSpace::sRGBToLinear(linear, half);
    struct Case
    {
        uint8_t format;
        float expected;
    };
    const Case cases[] = {
        {cpr::PIXEL_FORMAT_BGRA8, linear[0]},
        {cpr::PIXEL_FORMAT_RGBA16, linear[0]},
        {cpr::PIXEL_FORMAT_RGBAF16, 0.5f},
        {cpr::PIXEL_FORMAT_RGBAF32, 0.5f},
    };
    for (const Case& test : cases) {
        const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(makeFlat(64, 32, test.format, half));
        ASSERT_TRUE(sky);
        // Any texel of the background would do, since the source is one colour. Float sources pass
        // through at 0.5.
        EXPECT_NEAR(texel(sky->mBackgroundImage, 2, 3, 3)[0], test.expected, 0.01f) << int(test.format);
    }
}

TEST_F(SkyBoxResourceGL, AFormatWithoutFloatConversionMakesNoSky)
{
    // A BC6H image has no float conversion for the sky to edit, so no sky is built.
    SmartReference<Image> compressed = Image::create(vesk::ImageDesc(8, 8, cpr::PIXEL_FORMAT_BC6H));
    LogRecorder log;
    EXPECT_FALSE(SkyBoxResource::createFromImage(compressed));
    EXPECT_TRUE(log.contains("cannot use this texture format for sky box manipulation"));
}

TEST_F(SkyBoxResourceGL, AReflectionSizedSourceIsOneImageAndTexture)
{
    // A 256 source cube becomes the reflection as it is, so background and reflection share one
    // image and one texture.
    const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(makeCube(256, directionColor));
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->mBackgroundImage, sky->mReflectionImage);
    EXPECT_EQ(sky->mBackgroundTexture, sky->mReflectionTexture);
    EXPECT_EQ(sky->mReflectionImage->desc.mipLevels, SkyBoxResource::sReflectionLevels);
    const std::string bytes = writeSky(*sky);
    // The shared image is written once, with no background block.
    EXPECT_EQ(bytes.find("BackImg"), std::string::npos);
    const SmartReference<SkyBoxResource> read = readSky(bytes);
    ASSERT_TRUE(read->mReflectionImage);
    // Reading the bytes back restores the sharing.
    EXPECT_EQ(read->mBackgroundImage, read->mReflectionImage);
    EXPECT_EQ(read->mBackgroundTexture, read->mReflectionTexture);
}

TEST(SkyBoxResource, TheBlurKernelIsASpiralWithAMatchingLod)
{
    float kernel[SkyBoxResource::sKernelSize * 2];
    float lod = -1.0f;
    // A zero radius puts every offset at the centre and picks level 0.
    SkyBoxResource::buildSampleKernel(0.0f, kernel, lod);
    for (float offset : kernel)
        EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(lod, 0.0f);
    SkyBoxResource::buildSampleKernel(0.015f, kernel, lod);
    EXPECT_NEAR(lod, 1.546f, 1e-3f);
    // The last offset lies on the rim, 4.75 turns round: straight down.
    EXPECT_NEAR(kernel[62], 0.0f, 1e-4f);
    EXPECT_NEAR(kernel[63], -0.015f, 1e-4f);
}

TEST_F(SkyBoxResourceGL, UnchangedContrastKeepsPixelsButRebuilds)
{
    const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(makeCube(16, directionColor));
    ASSERT_TRUE(sky);
    const std::vector<float> before = allTexels(sky->mBackgroundImage);
    const SmartReference<vesk::TextureResource> texture = sky->mReflectionTexture;
    // Spoiling one coefficient shows that even a neutral contrast recomputes the light.
    sky->mSphereEncoding.mCoefficients[0][0] = 100.0f;
    sky->applyContrast(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(allTexels(sky->mBackgroundImage), before);
    // The reflection texture is replaced by a new object, although no pixel changed.
    EXPECT_NE(sky->mReflectionTexture, texture);
    // directionColor averages 0.5 per channel over the sphere, so red's band-0 term is half a
    // white sphere's: 0.5 x 3.5449 ≈ 1.772.
    EXPECT_NEAR(sky->mSphereEncoding.mCoefficients[0][0], 0.5f * sWhiteCoefficient, 1e-2f);
}

TEST_F(SkyBoxResourceGL, AContrastEditIsUndoneByTheNeutralPair)
{
    // Texels from 0 to 4 in luminance: some above the threshold.
    const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(
        makeCube(16, [](const float* d, float* rgba) { fill(rgba, 2 + 2 * d[0], 1 + d[1], 0.5f); }));
    ASSERT_TRUE(sky);
    const std::vector<float> before = allTexels(sky->mReflectionImage);
    const float lightBefore = sky->mSphereEncoding.mCoefficients[0][0];
    sky->applyContrast(1.0f, 3.0f, 1.0f, 1.0f);
    const std::vector<float> edited = allTexels(sky->mReflectionImage);
    // Raising the second argument to 3 brightens the light by more than 30%.
    EXPECT_GT(sky->mSphereEncoding.mCoefficients[0][0], lightBefore * 1.3f);
    // A second edit replaces the first rather than compounding it.
    sky->applyContrast(1.0f, 2.0f, 1.0f, 3.0f);
    sky->applyContrast(1.0f, 1.0f, 1.0f, 2.0f);
    const std::vector<float> after = allTexels(sky->mReflectionImage);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(after[i], before[i], 0.01f * std::fmax(1.0f, before[i])) << i;
    EXPECT_NE(edited, before);
}

TEST_F(SkyBoxResourceGL, AZeroScaleCountsAsTheSlidersMinimum)
{
    const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(
        makeCube(8, [](const float* d, float* rgba) { fill(rgba, 2 + d[0], 2, 2); }));
    ASSERT_TRUE(sky);
    // Zero goes in the second argument here, then in the fourth as the previous pair of the next
    // call.
    sky->applyContrast(0.5f, 0.0f, 1.0f, 1.0f);
    sky->applyContrast(1.0f, 1.0f, 0.5f, 0.0f);
    // A zero scale must not turn any pixel or light coefficient non-finite.
    for (float value : allTexels(sky->mBackgroundImage))
        ASSERT_TRUE(std::isfinite(value));
    for (int k = 0; k < vesk::SphereEncoding::sCoefficientCount; ++k)
        EXPECT_TRUE(std::isfinite(sky->mSphereEncoding.mCoefficients[k][0]));
}

} // namespace

} // namespace corvane_test
