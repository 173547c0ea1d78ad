// Captures as a person sees them: where the tiles' pixels land, how smooth
// edges become with more samples, the alpha of the transparent form, the
// logo on every sample, and the files they are written to.
#include "corvane/render/ImageCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Render.h"
#include "render/RenderFixture.h"
#include "support/FailurePicture.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"
#include "support/RefusingSceneRender.h"
#include "support/TempFolder.h"

namespace corvane_test {
namespace {

using vesk::Image;
using vesk::ImageCapture;
using vesk::SmartReference;
using vesk::vect;

// The device's texture limit lowered while it lives, so that small captures
// run several tiles.
class LoweredTextureLimit
{
public:
    explicit LoweredTextureLimit(uint32_t limit) : mSaved(cpr::Render::getContext()->maxTextureSize)
    {
        cpr::Render::getContext()->maxTextureSize = limit;
    }
    ~LoweredTextureLimit() { cpr::Render::getContext()->maxTextureSize = mSaved; }
    LoweredTextureLimit(const LoweredTextureLimit&) = delete;
    LoweredTextureLimit& operator=(const LoweredTextureLimit&) = delete;

private:
    uint32_t mSaved;
};

// A scene renderer that counts its frames.
class CountingSceneRender : public vesk::SceneRender
{
public:
    CountingSceneRender() : SceneRender(false) {}
    void render(const vesk::SceneRenderOptions& options, const vesk::Scene& scene) override
    {
        ++mRenders;
        mKernels.push_back({options.mView.mKernelIndex, options.mView.mKernelGrid, options.mView.mSubKernelIndex,
                            options.mView.mSubKernelGrid});
        mDepthFrames += options.mNeedsDepth;
        SceneRender::render(options, scene);
    }
    int mRenders = 0;
    int mDepthFrames = 0;
    std::vector<std::vector<uint32_t>> mKernels;
};

// A post renderer that records whether each presentation reused the bloom,
// and the depth of field it applied.
class RecordingPostRender : public vesk::PostRender
{
public:
    void applyDepthOfField(vesk::FrameBacking* backing, const vesk::DepthOfField& dof) override
    {
        mDepthOfField += dof.mEnabled;
        PostRender::applyDepthOfField(backing, dof);
    }
    int mDepthOfField = 0;
    void present(const vesk::PostRenderOptions& options, const vesk::PostEffect& effect, bool reuseBloom) override
    {
        mReused.push_back(reuseBloom);
        PostRender::present(options, effect, reuseBloom);
    }
    std::vector<bool> mReused;
};

// R, G, B of an 8-bit (B, G, R, A) or 16-bit (R, G, B, A) capture, and its
// alpha.
std::vector<int> rgbaAt(const SmartReference<Image>& image, uint32_t x, uint32_t y)
{
    const uint8_t* pixel = pixelAt(*image, x, y);
    if (image->desc.format == cpr::PIXEL_FORMAT_BGRA8)
        return {pixel[2], pixel[1], pixel[0], pixel[3]};
    const uint16_t* words = reinterpret_cast<const uint16_t*>(pixel);
    return {words[0], words[1], words[2], words[3]};
}

int brightnessAt(const SmartReference<Image>& image, uint32_t x, uint32_t y)
{
    const std::vector<int> rgba = rgbaAt(image, x, y);
    return (rgba[0] + rgba[1] + rgba[2]) / 3;
}

// The fixture's 96 x 64 view with a capture's renderers: no grain and no
// logo unless a test asks, so pictures are exact. Pictures are written
// beside the test log when a test fails or CORVANE_KEEP_PICTURES is set.
class ImageCaptureGL : public RenderGL
{
protected:
    void SetUp() override
    {
        RenderGL::SetUp();
        mCounting = new CountingSceneRender();
        mPost = new RecordingPostRender();
        mParams.mScene = mScene.get();
        mParams.mSceneRender = mCounting.get();
        mParams.mPostRender = mPost.get();
        mParams.mPostEffect.mGrain = 0.0f;
        mParams.mWatermark.mEnabled = false;
        // A sky without light: objects are black but for their own glow.
        mScene->mActiveSky = vesk::SkyBoxResource::create(sBlankSkyPath);
        ASSERT_TRUE(mScene->mActiveSky);
    }

    void TearDown() override
    {
        writeFailurePicture(mShown);
        mShown = nullptr;
        mCounting = nullptr;
        mPost = nullptr;
        RenderGL::TearDown();
    }

    SmartReference<Image> capture(int sampling, int bloomCount = INT_MAX)
    {
        mParams.mOptions = mOptions;
        mParams.mSampling = sampling;
        SmartReference<Image> image = ImageCapture::captureImage(mParams, bloomCount);
        if (image && image->desc.format == cpr::PIXEL_FORMAT_BGRA8)
            mShown = image;
        return image;
    }

    // A flat, self-lit square of the colour, centred at (x, y) on the plane
    // z = 0, so its colour shows without lights.
    void addGlowingSquare(const char* name, float halfSize, float x, float y, const char* colour)
    {
        const std::string text = std::string(vesk::MaterialResource::sDefaultText) +
                                 "\n@Sub SRAlbedo = SRAlbedoMap\n    Color = 0 0 0\n@End\n"
                                 "\n@Sub SREmissive = SREmissiveMap\n    Glow = " +
                                 colour + "\n    Intensity = 1\n@End\n";
        addMesh(square(halfSize), material(name, text.c_str()), translation(x, y, 0.0f));
    }

    // Red left, blue right, a thin white bar from corner to corner of the
    // fixture's view.
    void addHalvesAndBar()
    {
        addGlowingSquare("red half", 4.0f, -4.0f, 0.0f, "1 0 0");
        addGlowingSquare("blue half", 4.0f, 4.0f, 0.0f, "0 0 1");
        addGlowingSquare("white bar", 1.0f, 0.0f, 0.0f, "1 1 1");
        vesk::MeshRenderable& bar = *mMeshes.back();
        vesk::matrix thin;
        const float angle = std::atan2(float(sHeight), float(sWidth));
        thin[0] = 3.0f * std::cos(angle);
        thin[1] = 3.0f * std::sin(angle);
        thin[4] = -0.03f * std::sin(angle);
        thin[5] = 0.03f * std::cos(angle);
        thin[14] = 0.01f;
        bar.mWorldMatrix = thin;
        bar.mWorldBounds = thin * bar.mLocalBounds;
    }

    // The capture made under the lowered texture limit, so in tiles.
    SmartReference<Image> captureTiled(uint32_t limit, int sampling, int bloomCount = INT_MAX)
    {
        const LoweredTextureLimit lowered(limit);
        return capture(sampling, bloomCount);
    }

    SmartReference<CountingSceneRender> mCounting;
    SmartReference<RecordingPostRender> mPost;
    ImageCapture::Params mParams;
    SmartReference<Image> mShown;
};

TEST(ImageCapture, TilesFollowTheDeviceLimitAndTheCap)
{
    struct Case
    {
        uint32_t width, height, deviceMax;
        ImageCapture::Tiles expected;
    } cases[] = {
        {1920, 1080, 16384, {1, 1920, 1080}},
        {8000, 3000, 16384, {3, 2667, 1000}},
        {4096, 4096, 16384, {2, 2048, 2048}},
        {3072, 3072, 16384, {1, 3072, 3072}},
        {3073, 16, 16384, {2, 1537, 8}},
        {6145, 16, 16384, {3, 2049, 6}},
        {64, 48, 32, {2, 32, 24}},
        {64, 48, 63, {2, 32, 24}},
        {64, 48, 64, {1, 64, 48}},
        {65, 47, 32, {3, 22, 16}},
        {16384, 16384, 16384, {6, 2731, 2731}},
        {2, 100, 16, {7, 1, 15}},
        {1, 16384, 16384, {6, 1, 2731}},
    };
    for (const Case& c : cases) {
        const ImageCapture::Tiles tiles = ImageCapture::computeTiles(c.width, c.height, c.deviceMax);
        EXPECT_EQ(tiles.grid, c.expected.grid) << c.width << " x " << c.height << " under " << c.deviceMax;
        EXPECT_EQ(tiles.width, c.expected.width) << c.width << " x " << c.height;
        EXPECT_EQ(tiles.height, c.expected.height) << c.width << " x " << c.height;
    }
}

TEST(ImageCapture, EightBitConversionInterpolatesTheTableAndRoundsToNearest)
{
    const auto& table = vesk::ColorSpace::sLinearColorLUT8;
    EXPECT_EQ(ImageCapture::encodeByte(0), 0);
    EXPECT_EQ(ImageCapture::encodeByte(65535), 255);
    EXPECT_EQ(ImageCapture::encodeByte(32768), table[1024]);
    // Between two entries that differ: a quarter of the way rounds down,
    // three quarters rounds up, and the halfway bit rounds up.
    unsigned h = 0;
    while (table[h + 1] - table[h] < 2)
        ++h;
    const int a = table[h], step = table[h + 1] - table[h];
    struct Case
    {
        unsigned fraction;
        int expected;
    } cases[] = {
        {0, a},
        {8, a + (step * 8 + 16) / 32},
        {16, a + (step * 16 + 16) / 32},
        {24, a + (step * 24 + 16) / 32},
        {31, a + (step * 31 + 16) / 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageCapture::encodeByte(uint16_t((h << 5) | c.fraction)), c.expected) << h << " + " << c.fraction;
}

TEST(ImageCapture, SixteenBitConversionEncodesSRGB)
{
    EXPECT_EQ(ImageCapture::encodeWord(0), 0);
    EXPECT_EQ(ImageCapture::encodeWord(65535), 65535);
    EXPECT_NEAR(ImageCapture::encodeWord(32768), 48191, 2);
    // The linear toe: 12.92 times the value.
    EXPECT_NEAR(ImageCapture::encodeWord(100), 1292, 1);
}

TEST(ImageCapture, FormatsHaveTheirNamesAndExtensions)
{
    const char* const names[] = {"JPEG", "PNG", "TGA", "PSD", "PSD (16-bit)"};
    const char* const extensions[] = {"jpg", "png", "tga", "psd", "psd"};
    for (int format = 0; format < ImageCapture::FORMAT_COUNT; ++format) {
        EXPECT_STREQ(ImageCapture::FormatNames[format], names[format]);
        EXPECT_STREQ(ImageCapture::getFileExtension(format), extensions[format]);
    }
    EXPECT_EQ(ImageCapture::FormatNames[ImageCapture::FORMAT_COUNT], nullptr);
    for (int format : {-1, 5, INT_MIN, INT_MAX})
        EXPECT_STREQ(ImageCapture::getFileExtension(format), "") << format;
}

TEST_F(ImageCaptureGL, ASingleTileIsOneRenderPerSampleAtTheWholeSize)
{
    mOptions.mClearColor = vect(1.0f, 1.0f, 1.0f, 1.0f);
    addMesh(square(1.0f));
    const SmartReference<Image> image = capture(1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.width, uint32_t(sWidth));
    EXPECT_EQ(image->desc.height, uint32_t(sHeight));
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_EQ(mCounting->mRenders, 1);
    EXPECT_EQ(rgbaAt(image, 0, 0), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_LT(brightnessAt(image, sWidth / 2, sHeight / 2), 20) << "the unlit square is dark";
}

// One level of an 8-bit channel, as a picture reads it.
constexpr float sLevel = 1.0f / 255.0f;

TEST_F(ImageCaptureGL, InterleavedTilesGiveThePictureOfOneTile)
{
    addHalvesAndBar();
    const SmartReference<Image> whole = capture(1);
    ASSERT_TRUE(whole);
    mCounting->mRenders = 0;
    const SmartReference<Image> tiled = captureTiled(sWidth - 1, 1);
    ASSERT_TRUE(tiled);
    EXPECT_EQ(mCounting->mRenders, 4);
    ASSERT_EQ(tiled->desc.width, whole->desc.width);
    ASSERT_EQ(tiled->desc.height, whole->desc.height);
    // Every tile samples the whole picture's pixel centres: a tile one
    // pixel out of place would move half the halves' border and the bar.
    ASSERT_EQ(Picture::of(*whole).width, int(sWidth)) << "an 8-bit picture";
    EXPECT_LE(Picture::of(*whole).differing(Picture::of(*tiled), 24.5f * sLevel), 3)
        << "a pixel the bar's edge grazes may round either way";
    EXPECT_GT(rgbaAt(tiled, 10, sHeight / 2)[0], 200);
    EXPECT_GT(rgbaAt(tiled, sWidth - 10, sHeight / 2)[2], 200);
    EXPECT_GT(brightnessAt(tiled, sWidth / 2, sHeight / 2), 200) << "the bar crosses the centre";
}

// Sizes that the tile count does not divide: the tiles cover the picture,
// which comes out at exactly the size asked with every edge on the pixel
// where an untiled capture puts it.
TEST_F(ImageCaptureGL, ATiledCaptureHasTheSizeAskedWithItsEdgesInPlace)
{
    addHalvesAndBar();
    struct Case
    {
        uint32_t width, height, limit;
        int grid;
    } cases[] = {
        {70, 47, 32, 3},
        {98, 30, 32, 4},
        {50, 70, 24, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " under " << c.limit);
        mOptions.mView.mWidth = c.width;
        mOptions.mView.mHeight = c.height;
        const SmartReference<Image> whole = capture(1);
        mCounting->mRenders = 0;
        const SmartReference<Image> tiled = captureTiled(c.limit, 1);
        ASSERT_TRUE(whole && tiled);
        EXPECT_EQ(mCounting->mRenders, c.grid * c.grid);
        ASSERT_EQ(tiled->desc.width, c.width);
        ASSERT_EQ(tiled->desc.height, c.height);
        EXPECT_LE(Picture::of(*whole).differing(Picture::of(*tiled), 24.5f * sLevel), 3);
        // The halves meet between the two middle columns.
        EXPECT_GT(rgbaAt(tiled, c.width / 2 - 1, c.height / 3)[0], 200);
        EXPECT_GT(rgbaAt(tiled, c.width / 2, c.height / 3)[2], 200);
    }
}

// Each tile looks the grain up on the picture's own pixels: pixels side by
// side inside a 2 x 2 block of the tiles differ as often as pixels side by
// side across two blocks, along rows and along columns.
TEST_F(ImageCaptureGL, ATiledCapturesGrainMakesNoBlocks)
{
    mOptions.mClearColor = vect(0.2f, 0.2f, 0.2f, 1.0f);
    mParams.mPostEffect.mGrain = 0.2f;
    mParams.mPostEffect.mGrainSharpness = 1.0f;
    const SmartReference<Image> tiled = captureTiled(sWidth - 1, 1);
    ASSERT_TRUE(tiled);
    for (int axis = 0; axis < 2; ++axis) {
        SCOPED_TRACE(axis ? "columns" : "rows");
        int differ[2] = {}, pairs[2] = {};
        for (uint32_t y = 0; y + axis < uint32_t(sHeight); ++y)
            for (uint32_t x = 0; x + 1 - axis < uint32_t(sWidth); ++x) {
                const uint32_t along = axis ? y : x;
                const int across = int(along % 2);
                ++pairs[across];
                differ[across] += rgbaAt(tiled, x, y) != rgbaAt(tiled, x + 1 - axis, y + axis);
            }
        EXPECT_GT(differ[1], pairs[1] / 2) << "the grain shows";
        EXPECT_GT(float(differ[0]) / float(pairs[0]), 0.8f * float(differ[1]) / float(pairs[1]));
    }
}

// Captures of what the rotation noise turns, each alone: the capture with
// it over the same capture without it, in linear light. Each scene puts a
// straight band across the picture that the effect darkens alike all along
// each row, so what varies along a row is noise.
class NoiseAveragingGL : public ImageCaptureGL
{
protected:
    void TearDown() override
    {
        clearScene();
        ImageCaptureGL::TearDown();
    }

    void clearScene()
    {
        if (mLight)
            mScene->removeLight(mLight.get());
        mLight = nullptr;
        mScene->clear();
        mMeshes.clear();
    }

    // Under the default sky, a back wall standing on the ground seen from
    // close by: occlusion of size 0.2 darkens the crease where they meet.
    void addCrease()
    {
        useSky(vesk::SkyBoxSceneObject::sDefaultSkyPath);
        vesk::matrix ground = translation(0.0f, -1.0f, 1.0f);
        ground.rotate(-90.0f, 0);
        addMesh(square(4.0f), nullptr, translation(0.0f, 1.0f, -1.0f));
        addMesh(square(4.0f), nullptr, ground);
        mOptions.mView.mTransform = translation(0.0f, -0.7f, 0.2f);
        mOptions.mOcclusionSize = 0.2f;
        mEffect = [this](bool on) { mOptions.mOcclusion = on; };
    }

    // Under a sky without light, a ledge 1.5 over the ground (z < 0) in a
    // large directional light from straight above, seen from above and in
    // front: the soft edge of its shadow crosses the picture's middle.
    void addLedgeShadow()
    {
        useSky(sBlankSkyPath);
        vesk::matrix ground, ledge = translation(0.0f, 1.5f, -4.0f);
        ground.rotate(-90.0f, 0);
        // Facing down: the shadow map keeps the faces turned from the light.
        ledge.rotate(90.0f, 0);
        addMesh(square(4.0f), nullptr, ground);
        addMesh(square(4.0f), nullptr, ledge);
        mOptions.mView.mTransform = translation(0.0f, 2.0f, 3.0f);
        mOptions.mView.mTransform.rotate(-33.7f, 0);
        mLight = new vesk::Light();
        mLight->mType = vesk::Light::LIGHT_DIRECTIONAL;
        mLight->mWorldMatrix = translation(0.0f, 5.0f, 0.0f);
        mLight->mWorldMatrix.rotate(-90.0f, 0);
        mLight->mSize = 8.0f;
        mLight->mBrightness = 0.5f;
        mScene->addLight(mLight.get());
        mEffect = [this](bool on) { mLight->mCastShadows = on; };
    }

    void useSky(const char* path)
    {
        mScene->mActiveSky = vesk::SkyBoxResource::create(path);
        ASSERT_TRUE(mScene->mActiveSky);
    }

    // The effect over the middle columns: each row's mean, and how much it
    // varies along the rows of the band, those that it darkens by more than
    // a tenth but less than nine tenths.
    struct Band
    {
        std::vector<float> means;
        int rows = 0;
        float variance = 0.0f;
    };

    // Captured under the device's own texture limit, or under a lower one
    // (in tiles when it is below the picture's width).
    Band band(int sampling, uint32_t limit = 0)
    {
        SmartReference<Image> pictures[2];
        for (int on = 0; on < 2; ++on) {
            mEffect(on == 1);
            pictures[on] = limit ? captureTiled(limit, sampling) : capture(sampling);
            if (!pictures[on])
                return {};
        }
        const auto& linear = vesk::ColorSpace::sLinearColorLUT;
        Band band;
        const uint32_t first = sWidth / 4, last = sWidth * 3 / 4;
        for (uint32_t y = 0; y < uint32_t(sHeight); ++y) {
            double sum = 0.0, squares = 0.0;
            for (uint32_t x = first; x < last; ++x) {
                const double without = linear[size_t(brightnessAt(pictures[0], x, y))];
                const double term = without > 0.0 ? linear[size_t(brightnessAt(pictures[1], x, y))] / without : 1.0;
                sum += term;
                squares += term * term;
            }
            const double mean = sum / (last - first);
            band.means.push_back(float(mean));
            if (mean < 0.1 || mean > 0.9)
                continue;
            ++band.rows;
            band.variance += float(squares / (last - first) - mean * mean);
        }
        band.variance /= float(std::max(band.rows, 1));
        return band;
    }

    SmartReference<vesk::Light> mLight;
    std::function<void(bool)> mEffect;
};

TEST_F(NoiseAveragingGL, SamplesAverageTheNoise)
{
    const struct
    {
        const char* name;
        std::function<void()> add;
    } scenes[] = {{"occlusion", [this] { addCrease(); }}, {"soft shadow", [this] { addLedgeShadow(); }}};
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        clearScene();
        scene.add();
        const Band one = band(1), sixteen = band(4);
        EXPECT_GE(one.rows, 4) << "the band is several rows high";
        EXPECT_GT(one.variance, 1e-3f) << "one sample shows the noise";
        EXPECT_LE(sixteen.variance, 0.25f * one.variance);
    }
}

// The tiles render the band at their own size, so single pixels may differ,
// but each row darkens alike and the samples average the noise alike. (The
// lowered limit that makes tiles of so small a picture also caps the shadow
// map, so a shadow cannot be compared this way.)
TEST_F(NoiseAveragingGL, ATiledCaptureDarkensTheCreaseAsAWholeOneDoes)
{
    addCrease();
    const Band whole = band(2), tiled = band(2, sWidth - 1);
    ASSERT_GE(whole.rows, 4);
    ASSERT_EQ(tiled.means.size(), whole.means.size());
    for (size_t row = 0; row < whole.means.size(); ++row)
        EXPECT_NEAR(tiled.means[row], whole.means[row], 0.03f) << row;
    EXPECT_LE(tiled.variance, 2.0f * whole.variance);
}

// A picture of the given format with a gradient in R, G, B and alpha 0 in
// its left half, as a capture with transparency holds one.
SmartReference<Image> gradient(uint8_t format)
{
    const SmartReference<Image> image = Image::create(vesk::ImageDesc(24, 16, format));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 24; ++x) {
            uint8_t* pixel = const_cast<uint8_t*>(pixelAt(*image, x, y));
            const int values[4] = {int(x * 10), int(y * 15), 128, x < 12 ? 0 : 255};
            for (int c = 0; c < 4; ++c) {
                if (format == cpr::PIXEL_FORMAT_BGRA8)
                    pixel[c < 3 ? 2 - c : 3] = uint8_t(values[c]);
                else
                    reinterpret_cast<uint16_t*>(pixel)[c] = uint16_t(values[c] * 257 + (c == 0 ? 1 : 0));
            }
        }
    return image;
}

TEST(ImageCapture, WriteCaptureWritesEachFormatThatOurReadersReadBack)
{
    TempFolder folder;
    struct Case
    {
        int format;
        uint8_t imageFormat;
        bool transparency;
        int tolerance;
        // The alpha our reader gives back: the picture's, or opaque from
        // the merged image of a PSD file.
        bool alphaKept;
    } cases[] = {
        {ImageCapture::FORMAT_JPEG, cpr::PIXEL_FORMAT_BGRA8, false, 12, false},
        {ImageCapture::FORMAT_PNG, cpr::PIXEL_FORMAT_BGRA8, true, 0, true},
        {ImageCapture::FORMAT_TGA, cpr::PIXEL_FORMAT_BGRA8, true, 0, true},
        {ImageCapture::FORMAT_PSD, cpr::PIXEL_FORMAT_BGRA8, false, 0, false},
        {ImageCapture::FORMAT_PSD, cpr::PIXEL_FORMAT_BGRA8, true, 0, false},
        {ImageCapture::FORMAT_PSD16, cpr::PIXEL_FORMAT_RGBA16, false, 0, false},
        {ImageCapture::FORMAT_PSD16, cpr::PIXEL_FORMAT_RGBA16, true, 0, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file(std::string("capture") + std::to_string(c.format) +
                                             (c.transparency ? "t." : ".") + ImageCapture::getFileExtension(c.format));
        const SmartReference<Image> image = gradient(c.imageFormat);
        ASSERT_TRUE(ImageCapture::writeCapture(image, c.format, c.transparency, path.c_str())) << path;
        const SmartReference<Image> read = vesk::ImageLoader::readFile(path.c_str());
        ASSERT_TRUE(read) << path;
        EXPECT_EQ(read->desc.width, 24u) << path;
        EXPECT_EQ(read->desc.height, 16u) << path;
        EXPECT_EQ(read->desc.format, c.imageFormat) << path;
        const int opaque = c.imageFormat == cpr::PIXEL_FORMAT_BGRA8 ? 255 : 65535;
        int worst = 0, wrongAlpha = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 24; ++x) {
                const std::vector<int> written = rgbaAt(image, x, y), back = rgbaAt(read, x, y);
                // Colour under alpha 0 need not survive.
                for (int channel = 0; channel < 3 && written[3] != 0; ++channel)
                    worst = std::max(worst, std::abs(written[channel] - back[channel]));
                wrongAlpha += back[3] != (c.alphaKept ? written[3] : opaque);
            }
        EXPECT_LE(worst, c.tolerance) << path;
        EXPECT_EQ(wrongAlpha, 0) << path;
        if (c.format < ImageCapture::FORMAT_PSD)
            continue;
        // The transparency layer keeps the picture's alpha.
        const std::vector<int> layerAlpha = psdLayerAlpha(readFile(path));
        ASSERT_EQ(layerAlpha.size(), c.transparency ? 24u * 16u : 0u) << path;
        for (uint32_t y = 0; y < 16 && c.transparency; ++y)
            for (uint32_t x = 0; x < 24; ++x)
                wrongAlpha += layerAlpha[y * 24 + x] != rgbaAt(image, x, y)[3];
        EXPECT_EQ(wrongAlpha, 0) << path;
    }
}

TEST(ImageCapture, WriteCaptureRefusesWithoutTouchingTheFile)
{
    TempFolder folder;
    const std::string path = folder.file("kept.psd");
    {
        vesk::FileStream file(path.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
        ASSERT_TRUE(file.valid());
        ASSERT_EQ(file.write("good", 4), 4u);
    }
    const SmartReference<Image> image = gradient(cpr::PIXEL_FORMAT_BGRA8);
    // A picture PSD does not take fails after the file was opened.
    const SmartReference<Image> floats = Image::create(vesk::ImageDesc(4, 4, cpr::PIXEL_FORMAT_RGBAF32));
    struct Case
    {
        const char* what;
        SmartReference<Image> image;
        int format;
        const char* path;
    } cases[] = {
        {"format 5", image, 5, path.c_str()},
        {"format -1", image, -1, path.c_str()},
        {"no picture", nullptr, ImageCapture::FORMAT_PSD, path.c_str()},
        {"no path", image, ImageCapture::FORMAT_PSD, nullptr},
        {"a failing PSD writer", floats, ImageCapture::FORMAT_PSD, path.c_str()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ImageCapture::writeCapture(c.image, c.format, true, c.path)) << c.what;
        EXPECT_EQ(readFile(path), "good") << c.what;
    }
    EXPECT_FALSE(ImageCapture::writeCapture(image, ImageCapture::FORMAT_PSD, false,
                                            folder.file("missing/capture.psd").c_str()));
    EXPECT_FALSE(ImageCapture::writeCapture(image, ImageCapture::FORMAT_PSD16, false,
                                            folder.file("missing/capture.psd").c_str()));
}

TEST_F(ImageCaptureGL, EachTileRendersEverySampleAtItsSubPixelPhase)
{
    // A black square turned on white: its soft edge shows where each
    // sample fell.
    mOptions.mClearColor = vect(1.0f, 1.0f, 1.0f, 1.0f);
    vesk::matrix turned;
    turned.setRotation(20.0f, 2);
    addMesh(square(1.0f), nullptr, turned);
    mOptions.mView.mWidth = 64;
    mOptions.mView.mHeight = 48;
    const SmartReference<Image> whole = capture(2, 2);
    ASSERT_TRUE(whole);
    mCounting->mRenders = 0;
    mCounting->mKernels.clear();
    mPost->mReused.clear();
    const SmartReference<Image> image = captureTiled(32, 2, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.width, 64u);
    EXPECT_EQ(image->desc.height, 48u);
    // The same sixteen sample positions in each pixel as one tile's.
    EXPECT_LE(Picture::of(*whole).differing(Picture::of(*image), 12.5f * sLevel), 2);
    ASSERT_EQ(mCounting->mRenders, 16);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(mCounting->mKernels[k], (std::vector<uint32_t>{k / 4, 2, k % 4, 2})) << k;
    EXPECT_EQ(mCounting->mBacking.mSceneColorTexture.getDesc().width, 32u) << "left at tile size";
    // The first two samples make their bloom, the rest reuse it.
    ASSERT_EQ(mPost->mReused.size(), 16u);
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(mPost->mReused[k], k >= 2) << k;
}

TEST_F(ImageCaptureGL, DepthOfFieldBlursEverySampleFromTheDepthPrepass)
{
    addMesh(square(1.0f));
    ASSERT_TRUE(capture(2));
    EXPECT_EQ(mPost->mDepthOfField, 0);
    EXPECT_EQ(mCounting->mDepthFrames, 0);
    mParams.mDepthOfField.mEnabled = true;
    ASSERT_TRUE(capture(2));
    EXPECT_EQ(mPost->mDepthOfField, 4);
    EXPECT_EQ(mCounting->mDepthFrames, 4);
}

TEST_F(ImageCaptureGL, MoreSamplesSmoothTheEdges)
{
    // A black square turned 20 degrees on a white background.
    mOptions.mClearColor = vect(1.0f, 1.0f, 1.0f, 1.0f);
    vesk::matrix turned;
    turned.setRotation(20.0f, 2);
    addMesh(square(1.0f), nullptr, turned);
    auto between = [](const SmartReference<Image>& image) {
        int count = 0;
        for (uint32_t y = 0; y < uint32_t(sHeight); ++y)
            for (uint32_t x = 0; x < uint32_t(sWidth); ++x) {
                const int value = brightnessAt(image, x, y);
                count += value > 8 && value < 247;
            }
        return count;
    };
    const SmartReference<Image> one = capture(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(between(one), 0) << "one sample: only the two colours";
    const SmartReference<Image> nine = capture(3);
    ASSERT_TRUE(nine);
    EXPECT_EQ(mCounting->mRenders, 1 + 9);
    // The square's outline is about 4 x 31 pixels long; most of it is soft.
    EXPECT_GT(between(nine), 80);
    EXPECT_LT(rgbaAt(nine, sWidth / 2, sHeight / 2)[0], 8);
    EXPECT_GT(rgbaAt(nine, 2, 2)[0], 247);
}

TEST_F(ImageCaptureGL, ALineNarrowerThanAPixelTakesItsCoverage)
{
    // A black bar half a pixel wide, upright, on white.
    mOptions.mClearColor = vect(1.0f, 1.0f, 1.0f, 1.0f);
    const float pixel = 2.0f * sEyeDistance * std::tan(22.5f * 3.14159265f / 180.0f) / float(sHeight);
    vesk::matrix bar;
    bar[0] = 0.25f * pixel;
    bar[12] = 0.3f * pixel;
    addMesh(square(1.0f), nullptr, bar);
    const SmartReference<Image> image = capture(4);
    ASSERT_TRUE(image);
    for (uint32_t y : {uint32_t(sHeight / 2 - 5), uint32_t(sHeight / 2), uint32_t(sHeight / 2 + 5)}) {
        float covered = 0.0f;
        for (uint32_t x = 0; x < uint32_t(sWidth); ++x)
            covered += 1.0f - vesk::ColorSpace::sLinearColorLUT[size_t(rgbaAt(image, x, y)[0])];
        EXPECT_NEAR(covered, 0.5f, 0.08f) << "row " << y;
    }
}

TEST_F(ImageCaptureGL, SixteenBitCapturesKeepSRGBValuesAndAreOpaque)
{
    addGlowingSquare("grey", 1.0f, 0.0f, 0.0f, "0.2 0.2 0.2");
    mOptions.mClearColor = vect(1.0f, 1.0f, 1.0f, 1.0f);
    const SmartReference<Image> bytes = capture(1);
    mParams.mEightBit = false;
    const SmartReference<Image> words = capture(1);
    ASSERT_TRUE(bytes && words);
    EXPECT_EQ(words->desc.format, cpr::PIXEL_FORMAT_RGBA16);
    for (const auto& at : {std::array<uint32_t, 2>{2, 2}, std::array<uint32_t, 2>{sWidth / 2, sHeight / 2}}) {
        const std::vector<int> byte = rgbaAt(bytes, at[0], at[1]), word = rgbaAt(words, at[0], at[1]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(word[c] / 257.0, byte[c], 1.0) << at[0] << ", " << at[1];
        EXPECT_EQ(word[3], 65535);
    }
    EXPECT_EQ(rgbaAt(words, 2, 2)[0], 65535);
}

TEST_F(ImageCaptureGL, TransparencyClearsTheBackgroundAndKeepsObjectsOpaque)
{
    addMesh(square(1.0f));
    mOptions.mView.mWidth = 48;
    mOptions.mView.mHeight = 32;
    for (bool eightBit : {true, false}) {
        mParams.mOptions = mOptions;
        mParams.mEightBit = eightBit;
        const SmartReference<Image> image = ImageCapture::captureImageWithTransparency(mParams);
        ASSERT_TRUE(image);
        const int opaque = eightBit ? 255 : 65535;
        EXPECT_EQ(rgbaAt(image, 1, 1)[3], 0) << eightBit;
        EXPECT_EQ(rgbaAt(image, 24, 16)[3], opaque) << eightBit;
        if (eightBit)
            mShown = image;
    }
}

TEST_F(ImageCaptureGL, AWhiteCaptureDarkerThanTheBlackOneCountsAsOpaque)
{
    mOptions.mView.mWidth = 48;
    mOptions.mView.mHeight = 32;
    mParams.mOptions = mOptions;
    // A negative contrast, which the neutral effect keeps, inverts both
    // backgrounds: a whole step down, and about one level down.
    for (float contrast : {-1.0f, -0.004f}) {
        mParams.mPostEffect.mContrast = vect(1.0f, 1.0f, 1.0f, contrast);
        const SmartReference<Image> image = ImageCapture::captureImageWithTransparency(mParams);
        ASSERT_TRUE(image);
        EXPECT_EQ(rgbaAt(image, 1, 1)[3], 255) << contrast;
    }
}

TEST_F(ImageCaptureGL, TheLogoIsOnEverySampleWithTheSameEdges)
{
    mParams.mWatermark.mEnabled = true;
    auto logo = [](const SmartReference<Image>& image) {
        std::array<int, 4> bounds = {INT_MAX, INT_MAX, -1, -1};
        for (uint32_t y = 0; y < image->desc.height; ++y)
            for (uint32_t x = 0; x < image->desc.width; ++x)
                if (brightnessAt(image, x, y) > 24) {
                    bounds = {std::min(bounds[0], int(x)), std::min(bounds[1], int(y)), std::max(bounds[2], int(x)),
                              std::max(bounds[3], int(y))};
                }
        return bounds;
    };
    mOptions.mClearColor = vect(0.0f, 0.0f, 0.0f, 1.0f);
    const SmartReference<Image> one = capture(1);
    const SmartReference<Image> nine = capture(3);
    ASSERT_TRUE(one && nine);
    const std::array<int, 4> single = logo(one), averaged = logo(nine);
    ASSERT_GE(single[2], 0) << "the logo is drawn";
    EXPECT_GE(single[2], sWidth - 4) << "in the bottom right corner";
    EXPECT_LE(single[1], 3);
    EXPECT_LT(single[3], sHeight / 2);
    for (int side = 0; side < 4; ++side)
        EXPECT_NEAR(averaged[side], single[side], 1) << side;
    int brightest = 0;
    for (uint32_t y = 0; y < uint32_t(sHeight); ++y)
        for (uint32_t x = 0; x < uint32_t(sWidth); ++x)
            brightest = std::max(brightest, brightnessAt(nine, x, y));
    EXPECT_GT(brightest, 120);
}

TEST_F(ImageCaptureGL, TheGuidesAreInThePictureOnlyWhenAsked)
{
    // A light at the centre of the view with nothing to light: only its
    // icon can show.
    const SmartReference<vesk::Light> light = new vesk::Light();
    light->mType = vesk::Light::LIGHT_POINT;
    mScene->addLight(light.get());
    mOptions.mClearColor = vect(0.0f, 0.0f, 0.0f, 1.0f);
    const SmartReference<Image> plain = capture(2);
    mParams.mGuides = true;
    const SmartReference<Image> guided = capture(2);
    mScene->removeLight(light.get());
    ASSERT_TRUE(plain && guided);
    // Lit pixels near the centre, where the light's icon goes, or away from it.
    auto lit = [](const SmartReference<Image>& image, bool nearCentre) {
        int count = 0;
        for (uint32_t y = 0; y < uint32_t(sHeight); ++y)
            for (uint32_t x = 0; x < uint32_t(sWidth); ++x) {
                const bool near = std::abs(int(x) - sWidth / 2) < sHeight / 4 &&
                                  std::abs(int(y) - sHeight / 2) < sHeight / 4;
                count += near == nearCentre && brightnessAt(image, x, y) > 64;
            }
        return count;
    };
    EXPECT_EQ(lit(plain, true) + lit(plain, false), 0);
    EXPECT_GT(lit(guided, true), 20);
    EXPECT_EQ(lit(guided, false), 0);
}

TEST_F(ImageCaptureGL, ASamplingBelowOneRendersOneSample)
{
    mOptions.mClearColor = vect(1.0f, 1.0f, 1.0f, 1.0f);
    addMesh(square(1.0f));
    for (int sampling : {0, -3, INT_MIN}) {
        mCounting->mRenders = 0;
        const SmartReference<Image> image = capture(sampling);
        ASSERT_TRUE(image) << sampling;
        EXPECT_EQ(mCounting->mRenders, 1) << sampling;
        EXPECT_EQ(rgbaAt(image, 2, 2), (std::vector<int>{255, 255, 255, 255})) << sampling;
        EXPECT_LT(brightnessAt(image, sWidth / 2, sHeight / 2), 8) << sampling;
    }
}

TEST_F(ImageCaptureGL, CapturesThatCannotBeMadeAreNullAndRenderNothing)
{
    addMesh(square(1.0f));
    struct Case
    {
        const char* what;
        uint32_t width, height;
        std::function<void(ImageCapture::Params&)> change;
        const char* line;
    } cases[] = {
        {"no width", 0, 64, nullptr, "cannot capture an image of 0 x 64 pixels"},
        {"no height", 96, 0, nullptr, "cannot capture an image of 96 x 0 pixels"},
        {"no scene", 96, 64, [](ImageCapture::Params& p) { p.mScene = nullptr; }, nullptr},
        {"no scene renderer", 96, 64, [](ImageCapture::Params& p) { p.mSceneRender = nullptr; }, nullptr},
        {"no post renderer", 96, 64, [](ImageCapture::Params& p) { p.mPostRender = nullptr; }, nullptr},
    };
    for (const Case& c : cases) {
        mOptions.mView.mWidth = c.width;
        mOptions.mView.mHeight = c.height;
        mParams.mOptions = mOptions;
        ImageCapture::Params params = mParams;
        if (c.change)
            c.change(params);
        LogRecorder log;
        EXPECT_FALSE(ImageCapture::captureImage(params, 1)) << c.what;
        EXPECT_FALSE(ImageCapture::captureImageWithTransparency(params)) << c.what;
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line)) << c.what;
        }
    }
    EXPECT_EQ(mCounting->mRenders, 0);
}

TEST_F(ImageCaptureGL, AnAccumulationImageThatCannotBeHadIsNull)
{
    addMesh(square(1.0f));
    const uint64_t saved = vesk::ImageLimits::getMaxBytes();
    vesk::ImageLimits::setMaxBytes(uint64_t(sWidth) * sHeight * 4);
    LogRecorder log;
    const SmartReference<Image> image = capture(1);
    const SmartReference<Image> transparent = ImageCapture::captureImageWithTransparency(mParams);
    vesk::ImageLimits::setMaxBytes(saved);
    EXPECT_FALSE(image);
    EXPECT_FALSE(transparent);
    EXPECT_TRUE(
        log.contains("failed to allocate screen capture image (may be too large to fit in memory)"));
    EXPECT_EQ(mCounting->mRenders, 0);
}

// A sample during which the device refused anything for memory, by its own
// check or by the driver, ends the capture there with no picture: every
// later sample would be drawn without what was refused. The renderers then
// make the next capture whole.
TEST_F(ImageCaptureGL, ACaptureStopsAtTheFirstSampleDuringWhichTheDeviceRefusedAnything)
{
    addMesh(square(1.0f));
    mOptions.mView.mWidth = 64;
    mOptions.mView.mHeight = 48;
    const SmartReference<RefusingSceneRender> refusing = new RefusingSceneRender();
    mParams.mSceneRender = refusing.get();
    const struct {
        unsigned render;
        RefusingSceneRender::By by;
        const char* where;
    } cases[] = {
        {0, RefusingSceneRender::BY_CHECK, "(tile 1 of 4, sample 1 of 4)"},
        {5, RefusingSceneRender::BY_DRIVER, "(tile 2 of 4, sample 2 of 4)"},
        {11, RefusingSceneRender::BY_CHECK, "(tile 3 of 4, sample 4 of 4)"},
        {15, RefusingSceneRender::BY_DRIVER, "(tile 4 of 4, sample 4 of 4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        refusing->arm(c.render, c.by);
        LogRecorder log;
        EXPECT_FALSE(captureTiled(32, 2));
        EXPECT_EQ(refusing->renders(), c.render + 1);
        EXPECT_TRUE(log.contains(std::string(ImageCapture::sNoMemory) + " " + c.where));
    }
    refusing->arm(UINT_MAX, RefusingSceneRender::BY_CHECK);
    const SmartReference<Image> image = captureTiled(32, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(refusing->renders(), 16u);
    EXPECT_LT(brightnessAt(image, 32, 24), 8) << "the square";
}

TEST_F(ImageCaptureGL, TheViewportsNextFrameIsWholeAfterATiledCapture)
{
    addGlowingSquare("red half", 4.0f, -4.0f, 0.0f, "1 0 0");
    addGlowingSquare("blue half", 4.0f, 4.0f, 0.0f, "0 0 1");
    mParams.mSceneRender = mRenderer.get();
    {
        const LoweredTextureLimit limit(sWidth - 1);
        ASSERT_TRUE(capture(2));
    }
    EXPECT_EQ(mRenderer->mBacking.mSceneColorTexture.getDesc().width, uint16_t(sWidth / 2));
    render();
    const Picture frame = colour();
    ASSERT_EQ(frame.width, sWidth);
    ASSERT_EQ(frame.height, sHeight);
    EXPECT_GT(frame.at(4, 4)[0], 0.8f);
    EXPECT_LT(frame.at(4, 4)[2], 0.1f);
    EXPECT_GT(frame.at(sWidth - 5, sHeight - 5)[2], 0.8f);
}

} // namespace
} // namespace corvane_test
