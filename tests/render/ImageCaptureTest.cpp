// Captures as a person sees them: where the tiles' pixels land, how smooth
// edges become with more samples, the alpha of the transparent form, the
// logo on every sample, and the files they are written to.
#include "corvane/render/ImageCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Render.h"
#include "render/RenderFixture.h"
#include "support/FailurePicture.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"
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
        SceneRender::render(options, scene);
    }
    int mRenders = 0;
    std::vector<std::vector<uint32_t>> mKernels;
};

// A post renderer that records whether each presentation reused the bloom.
class RecordingPostRender : public vesk::PostRender
{
public:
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
        if (mShown && (HasFailure() || std::getenv("CORVANE_KEEP_PICTURES")))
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
        {8000, 3000, 16384, {3, 2666, 1000}},
        {4096, 4096, 16384, {2, 2048, 2048}},
        {3072, 3072, 16384, {1, 3072, 3072}},
        {3073, 16, 16384, {2, 1536, 8}},
        {64, 48, 32, {2, 32, 24}},
        {64, 48, 63, {2, 32, 24}},
        {64, 48, 64, {1, 64, 48}},
        {16384, 16384, 16384, {6, 2730, 2730}},
        {2, 100, 16, {6, 0, 16}},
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

TEST_F(ImageCaptureGL, InterleavedTilesGiveThePictureOfOneTile)
{
    // Red left, blue right, a thin white bar from corner to corner.
    addGlowingSquare("red half", 4.0f, -4.0f, 0.0f, "1 0 0");
    addGlowingSquare("blue half", 4.0f, 4.0f, 0.0f, "0 0 1");
    vesk::MeshRenderable& bar = [&]() -> vesk::MeshRenderable& {
        addGlowingSquare("white bar", 1.0f, 0.0f, 0.0f, "1 1 1");
        return *mMeshes.back();
    }();
    vesk::matrix thin;
    const float angle = std::atan2(float(sHeight), float(sWidth));
    thin[0] = 3.0f * std::cos(angle);
    thin[1] = 3.0f * std::sin(angle);
    thin[4] = -0.03f * std::sin(angle);
    thin[5] = 0.03f * std::cos(angle);
    thin[14] = 0.01f;
    bar.mWorldMatrix = thin;
    bar.mWorldBounds = thin * bar.mLocalBounds;

    const SmartReference<Image> whole = capture(1);
    ASSERT_TRUE(whole);
    mCounting->mRenders = 0;
    SmartReference<Image> tiled;
    {
        const LoweredTextureLimit limit(sWidth - 1);
        tiled = capture(1);
    }
    ASSERT_TRUE(tiled);
    EXPECT_EQ(mCounting->mRenders, 4);
    ASSERT_EQ(tiled->desc.width, whole->desc.width);
    ASSERT_EQ(tiled->desc.height, whole->desc.height);
    int differing = 0;
    for (uint32_t y = 0; y < uint32_t(sHeight); ++y)
        for (uint32_t x = 0; x < uint32_t(sWidth); ++x) {
            const std::vector<int> a = rgbaAt(whole, x, y), b = rgbaAt(tiled, x, y);
            for (int c = 0; c < 3; ++c)
                differing += std::abs(a[c] - b[c]) > 100;
        }
    EXPECT_LE(differing, sWidth) << "only along the bar's edges may pixels differ much";
    EXPECT_GT(rgbaAt(tiled, 10, sHeight / 2)[0], 200);
    EXPECT_GT(rgbaAt(tiled, sWidth - 10, sHeight / 2)[2], 200);
    EXPECT_GT(brightnessAt(tiled, sWidth / 2, sHeight / 2), 200) << "the bar crosses the centre";
}

} // namespace
} // namespace corvane_test
