// The post renderer as a person sees its picture: synthetic HDR images are
// painted into a backing's colour target, presented into an sRGB target of
// the test's and read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/render/DepthOfFieldRender.h"
#include "corvane/render/FrameBacking.h"
#include "corvane/render/Oculus.h"
#include "corvane/render/OculusInfo.h"
#include "corvane/render/PostQuad.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/view/DepthOfField.h"
#include "corvane/scene/view/PostEffect.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/DriverGate.h"
#include "cpr/src/Render.h"
#include "support/DeviceObjects.h"
#include "support/DeviceRoom.h"
#include "support/DrawObjects.h"
#include "support/DriverRefusal.h"
#include "support/AddressSpaceLimit.h"
#include "support/FailurePicture.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"
#include "support/GUITest.h"
#include "support/InstalledAddressSpace.h"
#include "support/NoDeviceRoom.h"
#include "support/Picture.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

namespace corvane_test {

namespace {

using vesk::FrameBacking;
using vesk::PostEffect;
using vesk::PostRender;
using vesk::PostRenderOptions;
using vesk::SmartReference;

using RGB = std::array<int, 3>;

constexpr int sWidth = 96;
constexpr int sHeight = 64;

RGB encoded(float r, float g, float b)
{
    return {encodedByte(r), encodedByte(g), encodedByte(b)};
}

float linear(int byte)
{
    return vesk::ColorSpace::sLinearColorLUT[size_t(byte)];
}

::testing::AssertionResult near(const RGB& actual, const RGB& expected, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

// A renderer, a 96 x 64 source backing and an sRGB target of the same
// size, cleared to black; the default effect without grain. When a test
// fails (or CORVANE_KEEP_PICTURES is set), the target's picture is written
// beside the test log.
class PostRenderGL : public GLTest
{
protected:
    void SetUp() override
    {
        // Shaders and textures are named relative to the folder that holds
        // "data"; the test build links one into its top folder.
        ASSERT_EQ(chdir(CORVANE_BINARY_DIR), 0);
        GLTest::SetUp();
        makeShader(mPaintShader, kPositionVertex, kUniformColorPixel);
        mCover = std::make_unique<CoverTriangle>(mPaintShader);
        cpr::DepthStencilStateDesc noDepth;
        noDepth.depthTest = false;
        noDepth.depthWrite = false;
        ASSERT_TRUE(mNoDepth.create(noDepth));
        ASSERT_TRUE(mSource.resize(sWidth, sHeight, 16));
        cpr::TextureDesc color = renderTargetDesc(sWidth, sHeight);
        color.sRGB = true;
        makeTexture(mColor, color);
        ASSERT_TRUE(mTarget.create(&mColor, nullptr));
        clearTarget(0.0f);
        mRender = new PostRender();
        mOptions.mSource = &mSource;
        mOptions.mTarget = &mTarget;
        mEffect.mGrain = 0.0f;
    }

    void TearDown() override
    {
        if (mTarget.getWidth() > 0)
            writeFailurePicture(shownImage());
        mRender = nullptr;
        cpr::Render::setShader(nullptr);
        cpr::Render::setFrameBuffer(nullptr);
        GLTest::TearDown();
    }

    // Paints a rectangle of pixels (origin bottom left) of the backing's
    // colour with a linear HDR colour.
    void paint(FrameBacking& backing, const cpr::Rect& rect, float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1.0f};
        paintTarget(backing.mSceneFrameBuffer, rect, color);
    }
    // A rectangle of a frame buffer at a value.
    void paintTarget(const cpr::FrameBuffer& target, const cpr::Rect& rect, const float value[4])
    {
        cpr::Render::setFrameBuffer(&target);
        cpr::Render::setViewRect(rect);
        cpr::Render::pushDepthStencilState(&mNoDepth);
        cpr::Render::setShader(&mPaintShader);
        cpr::Render::setParam4f(mPaintShader.getParameter("uColor"), value);
        mCover->draw();
        cpr::Render::popDepthStencilState();
        cpr::Render::setFrameBuffer(nullptr);
    }
    void fill(FrameBacking& backing, float r, float g, float b)
    {
        const cpr::TextureDesc& desc = backing.mSceneColorTexture.getDesc();
        paint(backing, {0, 0, desc.width, desc.height}, r, g, b);
    }
    void fill(float r, float g, float b) { fill(mSource, r, g, b); }

    void clearTarget(float grey)
    {
        cpr::Render::setFrameBuffer(&mTarget);
        cpr::Render::setClearColor(grey, grey, grey, 1.0f);
        cpr::Render::clear(cpr::CLEAR_COLOR);
        cpr::Render::setFrameBuffer(nullptr);
    }

    void present(bool reuseBloom = false) { mRender->present(mOptions, mEffect, reuseBloom); }

    // The presented picture as stored: sRGB bytes.
    SmartReference<vesk::Image> shownImage()
    {
        const SmartReference<vesk::Image> image =
            vesk::Image::create(vesk::ImageDesc(sWidth, sHeight, cpr::PIXEL_FORMAT_BGRA8));
        cpr::Render::setFrameBuffer(&mTarget);
        cpr::Render::copyFrameBufferToMemory(image->getPlane(0, 0)->data, {0, 0, sWidth, sHeight},
                                             cpr::FRAME_BUFFER_COLOR0);
        cpr::Render::setFrameBuffer(nullptr);
        return image;
    }
    Picture picture() { return Picture::of(*shownImage()); }

    RGB centre() { return picture().bytes(sWidth / 2, sHeight / 2); }

    cpr::Shader mPaintShader;
    std::unique_ptr<CoverTriangle> mCover;
    cpr::DepthStencilState mNoDepth;
    FrameBacking mSource{true};
    cpr::Texture mColor;
    cpr::FrameBuffer mTarget;
    SmartReference<PostRender> mRender;
    PostRenderOptions mOptions;
    PostEffect mEffect;
};

TEST_F(PostRenderGL, EachTermOfTheChainShowsAsExpected)
{
    const struct {
        const char* name;
        float source[3];
        std::function<void(PostEffect&)> edit;
        float expected[3];
    } cases[] = {
        {"the default shows the source", {0.5f, 0.5f, 0.5f}, [](PostEffect&) {}, {0.5f, 0.5f, 0.5f}},
        {"exposure 2 doubles", {0.25f, 0.125f, 0.0625f}, [](PostEffect& e) { e.mBrightness.w = 2.0f; },
         {0.5f, 0.25f, 0.125f}},
        {"a tinted exposure scales each channel",
         {0.5f, 0.5f, 0.5f},
         [](PostEffect& e) { e.mBrightness = vesk::vect(1.0f, 0.5f, 0.25f, 1.0f); },
         {0.5f, 0.25f, 0.125f}},
        {"contrast leaves its centre", {0.5f, 0.5f, 0.5f}, [](PostEffect& e) { e.mContrast.w = 2.0f; },
         {0.5f, 0.5f, 0.5f}},
        {"contrast 2 doubles the distance from the centre",
         {0.3125f, 0.625f, 0.5f},
         [](PostEffect& e) { e.mContrast.w = 2.0f; },
         {0.125f, 0.75f, 0.5f}},
        {"saturation 0 gives the luminance as grey",
         {0.75f, 0.25f, 0.125f},
         [](PostEffect& e) { e.mSaturation.w = 0.0f; },
         {0.347275f, 0.347275f, 0.347275f}},
        {"Reinhard maps 1 to a half", {1.0f, 3.0f, 0.0f}, [](PostEffect& e) { e.mToneMap = 1; },
         {0.5f, 0.75f, 0.0f}},
    };
    for (const auto& test : cases) {
        fill(test.source[0], test.source[1], test.source[2]);
        PostEffect effect;
        effect.mGrain = 0.0f;
        test.edit(effect);
        mEffect = effect;
        present();
        EXPECT_TRUE(near(centre(), encoded(test.expected[0], test.expected[1], test.expected[2]), 1)) << test.name;
    }
}

TEST_F(PostRenderGL, SharpeningSteepensAnEdgeByAtMostTheLimit)
{
    // Dark left of x = 48, bright right of it: next to the edge the unsharp
    // mask changes each side by 0.125, which the limit may cut.
    paint(mSource, {0, 0, 48, sHeight}, 0.25f, 0.25f, 0.25f);
    paint(mSource, {48, 0, 48, sHeight}, 0.75f, 0.75f, 0.75f);
    const struct {
        float limit;
        float change;
    } cases[] = {{0.1f, 0.1f}, {0.5f, 0.125f}};
    for (const auto& test : cases) {
        mEffect.mSharpen = 1.0f;
        mEffect.mSharpenLimit = test.limit;
        present();
        const Picture shown = picture();
        const int y = sHeight / 2;
        EXPECT_TRUE(near(shown.bytes(47, y), encoded(0.25f - test.change, 0.25f - test.change, 0.25f - test.change), 1))
            << test.limit;
        EXPECT_TRUE(near(shown.bytes(48, y), encoded(0.75f + test.change, 0.75f + test.change, 0.75f + test.change), 1))
            << test.limit;
        EXPECT_TRUE(near(shown.bytes(10, y), encoded(0.25f, 0.25f, 0.25f), 1)) << test.limit;
        EXPECT_TRUE(near(shown.bytes(85, y), encoded(0.75f, 0.75f, 0.75f), 1)) << test.limit;
    }
}

TEST_F(PostRenderGL, TheVignetteDarkensTheCornersInItsColour)
{
    fill(0.5f, 0.5f, 0.5f);
    const RGB grey = encoded(0.5f, 0.5f, 0.5f);
    const struct {
        const char* name;
        vesk::vect vignette;
        bool darkCorners;
    } cases[] = {
        {"off", {0.0f, 0.0f, 0.0f, 0.0f}, false},
        {"black", {0.0f, 0.0f, 0.0f, 1.0f}, true},
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}, false},
    };
    for (const auto& test : cases) {
        mEffect.mVignette = test.vignette;
        present();
        const Picture shown = picture();
        EXPECT_TRUE(near(shown.bytes(sWidth / 2, sHeight / 2), grey, 1)) << test.name;
        for (const auto& corner : {std::array<int, 2>{0, 0}, {sWidth - 1, sHeight - 1}}) {
            const RGB seen = shown.bytes(corner[0], corner[1]);
            if (test.darkCorners)
                EXPECT_LT(seen[0], grey[0] - 100) << test.name;
            else
                EXPECT_TRUE(near(seen, grey, 1)) << test.name;
        }
    }
}

TEST_F(PostRenderGL, GrainKeepsTheMeanAndSpreadsByItsStrength)
{
    fill(0.5f, 0.5f, 0.5f);
    mEffect.mGrain = 0.04f;
    present();
    const Picture shown = picture();
    double sum = 0.0;
    float lowest = 1.0f, highest = 0.0f;
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x) {
            const float value = linear(shown.bytes(x, y)[1]);
            sum += value;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    EXPECT_NEAR(sum / (sWidth * sHeight), 0.5, 0.004);
    EXPECT_GT(highest, 0.525f);
    EXPECT_LT(highest, 0.545f);
    EXPECT_LT(lowest, 0.475f);
    EXPECT_GT(lowest, 0.455f);
}

// A 16 x 16 square of brightness 4 in the middle of black.
class BloomGL : public PostRenderGL
{
protected:
    void SetUp() override
    {
        PostRenderGL::SetUp();
        fill(0.0f, 0.0f, 0.0f);
        paint(mSource, {40, 24, 16, 16}, 4.0f, 4.0f, 4.0f);
        mEffect.mBloomColor = vesk::vect(1.0f, 1.0f, 1.0f, 1.0f);
        mEffect.mBloomSize = 0.1f;
    }

    // 4 pixels out from the square's right edge, and 14 (past the bloom's
    // reach of 0.1 x 96 pixels).
    static constexpr int sNear = 59;
    static constexpr int sFar = 69;
    static constexpr int sRow = 32;
};

TEST_F(BloomGL, LightSpreadsPastTheEdgeAsFarAsTheBloomSize)
{
    present();
    const Picture shown = picture();
    EXPECT_EQ(shown.bytes(48, sRow), (RGB{255, 255, 255}));
    EXPECT_GT(shown.bytes(sNear, sRow)[1], 40);
    EXPECT_LE(shown.bytes(sFar, sRow)[1], 2);
    // As far left as right, and as far up as across.
    EXPECT_NEAR(shown.bytes(95 - sNear, sRow)[1], shown.bytes(sNear, sRow)[1], 3);
    EXPECT_NEAR(shown.bytes(47, 43)[1], shown.bytes(sNear, sRow)[1], 6);
    EXPECT_LE(shown.bytes(47, 53)[1], 2);
}

TEST_F(BloomGL, ABlackOrZeroStrengthBloomShowsNoGlow)
{
    for (const vesk::vect& color : {vesk::vect(1.0f, 1.0f, 1.0f, 0.0f), vesk::vect(0.0f, 0.0f, 0.0f, 1.0f)}) {
        mEffect.mBloomColor = color;
        present();
        const Picture shown = picture();
        EXPECT_EQ(shown.bytes(48, sRow), (RGB{255, 255, 255}));
        EXPECT_EQ(shown.bytes(sNear, sRow), (RGB{0, 0, 0})) << color.x << " " << color.w;
    }
}

TEST_F(BloomGL, ReuseTakesTheLastGlowOnceOneWasRendered)
{
    // Nothing rendered yet: the glow is rendered all the same.
    present(true);
    const int firstGlow = picture().bytes(sNear, sRow)[1];
    EXPECT_GT(firstGlow, 40);
    // A wider bloom asked to reuse shows the glow made before.
    mEffect.mBloomSize = 0.3f;
    present(true);
    EXPECT_EQ(picture().bytes(sNear, sRow)[1], firstGlow);
    EXPECT_LE(picture().bytes(sFar, sRow)[1], 2);
    present(false);
    EXPECT_GT(picture().bytes(sFar, sRow)[1], 20);
}

// A renderer made and first presenting where memory refuses its quad (24
// bytes), its grain pattern (16 KiB) and its bloom targets (256 KiB each),
// each room letting one more of them be made, asks for them again at the next presentation: once there is room
// the picture, glow and grain, is the one of a renderer that had room from
// the start.
TEST_F(BloomGL, WhatMemoryRefusedIsAskedForAgainWhenThereIsRoom)
{
    const TempFolder folder;
    const std::string statm = folder.path() + "/statm";
    paint(mSource, {0, 0, sWidth, 16}, 0.5f, 0.5f, 0.5f);
    mEffect.mGrain = 0.04f;
    present();
    const Picture withRoom = picture();
    ASSERT_GT(withRoom.bytes(sNear, sRow)[1], 40);
    for (const int64_t room : {int64_t(0), int64_t(8) << 10, int64_t(64) << 10}) {
        const uint64_t refusals = cpr::DriverGate::refusals();
        {
            const AddressSpaceLimit limit(uint64_t(1) << 30);
            const InstalledAddressSpace installed(statm.c_str());
            InstalledAddressSpace::leaveRoom(statm, limit.limit(), room);
            mRender = new PostRender();
            present();
        }
        EXPECT_GT(cpr::DriverGate::refusals(), refusals) << room << ": nothing was refused";
        clearTarget(0.0f);
        present();
        EXPECT_EQ(picture().differing(withRoom, 1.0f / 255.0f), 0) << room;
    }
}

TEST_F(PostRenderGL, OnlyAChangedVariantRebuildsThePostProgram)
{
    fill(0.5f, 0.5f, 0.5f);
    // Variants of earlier tests that nothing holds are forgotten.
    vesk::Resource::cleanCache(vesk::ShaderResource::sType, 1);
    GLCallRecorder links;
    present();
    EXPECT_EQ(links.count("glLinkProgram"), 0u);
    mEffect.mSharpen = 0.5f;
    present();
    EXPECT_EQ(links.count("glLinkProgram"), 1u);
    present();
    mEffect.mSharpenLimit = 0.1f;
    present();
    EXPECT_EQ(links.count("glLinkProgram"), 1u);
}

TEST_F(PostRenderGL, EachPresentationPutsTheEyeInItsPlace)
{
    vesk::OculusInfo info;
    vesk::Oculus::getStereoInfo(info, sWidth, sHeight);
    const RGB white = {255, 255, 255}, black = {0, 0, 0};
    using Options = PostRenderOptions;
    const uint32_t left = Options::FLAG_LEFT_EYE, right = Options::FLAG_RIGHT_EYE;
    const struct {
        const char* name;
        uint32_t flags;
        bool info;
        float rect[4];
        // Inside the left and the right half.
        RGB leftSide;
        RGB rightSide;
    } cases[] = {
        {"mono", Options::FLAG_MONO, false, {-1, 1, -1, 1}, white, white},
        {"mono into the left half", Options::FLAG_MONO, false, {-1, 0, -1, 1}, white, black},
        {"cross-eyed left eye", Options::FLAG_CROSS_EYED | left, false, {-1, 1, -1, 1}, black, white},
        {"cross-eyed right eye", Options::FLAG_CROSS_EYED | right, false, {-1, 1, -1, 1}, white, black},
        {"red/cyan left eye", Options::FLAG_ANAGLYPH | left, false, {-1, 1, -1, 1}, {255, 0, 0}, {255, 0, 0}},
        {"red/cyan right eye", Options::FLAG_ANAGLYPH | right, false, {-1, 1, -1, 1}, {0, 255, 255}, {0, 255, 255}},
        {"red/cyan without an eye", Options::FLAG_ANAGLYPH, false, {-1, 1, -1, 1}, white, white},
        {"head-mounted without info", Options::FLAG_HEAD_MOUNTED | left, false, {-1, 1, -1, 1}, white, white},
        {"head-mounted left eye", Options::FLAG_HEAD_MOUNTED | left, true, {-1, 1, -1, 1}, white, black},
        {"head-mounted right eye", Options::FLAG_HEAD_MOUNTED | right, true, {-1, 1, -1, 1}, black, white},
    };
    fill(1.0f, 1.0f, 1.0f);
    for (const auto& test : cases) {
        clearTarget(0.0f);
        mOptions.mFlags = test.flags;
        mOptions.mOculusInfo = test.info ? &info : nullptr;
        std::copy(test.rect, test.rect + 4, mOptions.mRect);
        present();
        EXPECT_EQ(cpr::Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect) << test.name;
        // Each half at the lens centre of its eye (0.576 and 0.424 of the half).
        const Picture shown = picture();
        EXPECT_TRUE(near(shown.bytes(27, 32), test.leftSide, 0)) << test.name;
        EXPECT_TRUE(near(shown.bytes(68, 32), test.rightSide, 0)) << test.name;
    }
}

TEST_F(PostRenderGL, RedAndCyanEyesCombine)
{
    mOptions.mFlags = PostRenderOptions::FLAG_ANAGLYPH | PostRenderOptions::FLAG_LEFT_EYE;
    fill(1.0f, 0.0f, 0.0f);
    present();
    mOptions.mFlags = PostRenderOptions::FLAG_ANAGLYPH | PostRenderOptions::FLAG_RIGHT_EYE;
    fill(0.0f, 1.0f, 1.0f);
    present();
    EXPECT_EQ(centre(), (RGB{255, 255, 255}));
}

// The brightest column of a row between two columns (green).
int brightestColumn(const Picture& shown, int y, int from, int to)
{
    int best = from;
    for (int x = from; x < to; ++x)
        if (shown.bytes(x, y)[1] > shown.bytes(best, y)[1])
            best = x;
    return best;
}

TEST_F(PostRenderGL, TheLensWarpBendsLinesAwayFromItsCentre)
{
    vesk::OculusInfo info;
    vesk::Oculus::getStereoInfo(info, sWidth, sHeight);
    FrameBacking eye(true);
    ASSERT_TRUE(eye.resize(info.mEyeWidth, info.mEyeHeight, 16));
    // Two vertical lines: through the lens centre, and 0.2 of the eye's
    // width right of it.
    const float lensX = info.mEye[0].LensCenter[0] * info.mEyeWidth;
    const int outerX = int(lensX + 0.2f * info.mEyeWidth);
    fill(eye, 0.0f, 0.0f, 0.0f);
    paint(eye, {int(lensX) - 1, 0, 2, int(info.mEyeHeight)}, 1.0f, 1.0f, 1.0f);
    paint(eye, {outerX - 1, 0, 2, int(info.mEyeHeight)}, 1.0f, 1.0f, 1.0f);
    mOptions.mSource = &eye;
    mOptions.mFlags = PostRenderOptions::FLAG_HEAD_MOUNTED | PostRenderOptions::FLAG_LEFT_EYE;
    mOptions.mOculusInfo = &info;
    present();
    const Picture shown = picture();
    // Rows through the lens centre and one lens unit above it.
    const int centreRow = 32, upperRow = 56;
    const int lensColumn = int(info.mEye[0].LensCenter[0] * sWidth / 2);
    EXPECT_NEAR(brightestColumn(shown, centreRow, lensColumn - 6, lensColumn + 4), lensColumn, 1);
    EXPECT_NEAR(brightestColumn(shown, upperRow, lensColumn - 6, lensColumn + 4), lensColumn, 1);
    const int outerAtCentre = brightestColumn(shown, centreRow, lensColumn + 6, sWidth / 2);
    const int outerAbove = brightestColumn(shown, upperRow, lensColumn + 6, sWidth / 2);
    EXPECT_GE(outerAtCentre - outerAbove, 3);
    // The warp's corners lie outside the eye's image.
    EXPECT_EQ(shown.bytes(0, 0), (RGB{0, 0, 0}));
}

TEST_F(PostRenderGL, TemporalAntialiasingAveragesTheLastFourFrames)
{
    mOptions.mTemporalAA = true;
    const float values[] = {0.125f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (size_t frame = 0; frame < std::size(values); ++frame) {
        fill(values[frame], values[frame], values[frame]);
        present();
        EXPECT_EQ(cpr::Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
        const size_t first = frame >= 3 ? frame - 3 : 0;
        float mean = 0.0f;
        for (size_t i = first; i <= frame; ++i)
            mean += values[i];
        mean /= float(frame - first + 1);
        EXPECT_NEAR(linear(centre()[1]), mean, 0.012f) << "frame " << frame;
    }

    // A frame without it restarts the count.
    mOptions.mTemporalAA = false;
    present();
    mOptions.mTemporalAA = true;
    fill(0.25f, 0.25f, 0.25f);
    present();
    EXPECT_NEAR(linear(centre()[1]), 0.25f, 0.006f);

    // So does a new size.
    FrameBacking smaller(true);
    ASSERT_TRUE(smaller.resize(sWidth / 2, sHeight / 2, 16));
    fill(smaller, 0.75f, 0.75f, 0.75f);
    mOptions.mSource = &smaller;
    present();
    EXPECT_NEAR(linear(centre()[1]), 0.75f, 0.006f);
}

// A history frame the driver refused for memory, whichever of the four,
// leaves each frame drawn alone, as without temporal antialiasing, for as
// long as the history is not whole; the frame after room shows, the
// history is made whole and frames merge again.
TEST_F(PostRenderGL, AFrameWithoutItsWholeHistoryIsDrawnAloneUntilThereIsRoom)
{
    const float sGreys[] = {0.25f, 0.75f, 0.5f};
    for (unsigned refused = 0; refused < unsigned(PostRender::sHistoryCount); ++refused) {
        SCOPED_TRACE("history frame " + std::to_string(refused) + " refused");
        DeviceRoom room(int64_t(8) << 20);
        mRender = new PostRender();
        mOptions.mTemporalAA = false;
        fill(1.0f, 1.0f, 1.0f);
        present();
        mOptions.mTemporalAA = true;
        {
            const DriverRefusal refusal(DriverRefusal::STEP_TEXTURE, refused, DriverRefusal::sOutOfMemory, 1);
            present();
            EXPECT_EQ(refusal.refusals(), 1u);
        }
        room.leave(int64_t(400) << 20);
        for (const float grey : sGreys) {
            fill(grey, grey, grey);
            present();
            EXPECT_NEAR(linear(centre()[1]), grey, 0.006f) << "drawn alone";
        }
        vesk::AppClock::tick(-1.0f);
        for (const float grey : sGreys) {
            fill(grey, grey, grey);
            present();
        }
        EXPECT_NEAR(linear(centre()[1]), (0.25f + 0.75f + 0.5f) / 3.0f, 0.012f) << "merged once made whole";
    }
}

TEST_F(PostRenderGL, APairOfEyesGoesWithoutTemporalAntialiasing)
{
    mOptions.mTemporalAA = true;
    fill(1.0f, 1.0f, 1.0f);
    present();
    mOptions.mFlags = PostRenderOptions::FLAG_CROSS_EYED | PostRenderOptions::FLAG_LEFT_EYE;
    fill(0.25f, 0.25f, 0.25f);
    clearTarget(0.0f);
    present();
    const Picture shown = picture();
    EXPECT_EQ(shown.bytes(20, 32), (RGB{0, 0, 0}));
    EXPECT_TRUE(near(shown.bytes(70, 32), encoded(0.25f, 0.25f, 0.25f), 1));
}

TEST_F(PostRenderGL, WithoutARenderedSourceNothingIsDrawn)
{
    clearTarget(0.2f);
    FrameBacking unsized(true);
    for (FrameBacking* source : {static_cast<FrameBacking*>(nullptr), &unsized}) {
        mOptions.mSource = source;
        present();
        EXPECT_TRUE(near(centre(), encoded(0.2f, 0.2f, 0.2f), 1));
        EXPECT_EQ(cpr::Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
    }
}

// Depth of field on a full backing whose colour and linear depth the test
// paints: a dark backdrop at background depth unless a test paints more.
// The result is presented with the default effect, which shows the colour
// as it is.
class DepthOfFieldGL : public PostRenderGL
{
protected:
    void SetUp() override
    {
        PostRenderGL::SetUp();
        ASSERT_TRUE(mBacking.resize(sWidth, sHeight, 16));
        mOptions.mSource = &mBacking;
        mDOF.mEnabled = true;
        mDOF.mFocusDistance = 10.0f;
        paintScene({0, 0, sWidth, sHeight}, sDark, vesk::SceneRender::sBackgroundDepth);
    }

    // A rectangle of the backing at a colour (grey) and a linear depth.
    void paintScene(const cpr::Rect& rect, float grey, float depth)
    {
        paint(mBacking, rect, grey, grey, grey);
        cpr::FrameBuffer depthTarget;
        ASSERT_TRUE(depthTarget.create(&mBacking.mLinearDepthTexture, nullptr));
        const float value[4] = {depth, 0.0f, 0.0f, 1.0f};
        paintTarget(depthTarget, rect, value);
    }

    // The backing blurred and presented: linear brightness per pixel.
    Picture blurred()
    {
        mRender->applyDepthOfField(&mBacking, mDOF);
        present();
        return picture();
    }

    static float level(const Picture& shown, int x, int y) { return linear(shown.bytes(x, y)[1]); }

    // The pixels of a row around x whose brightness lies between 10 % and
    // 90 % of the way from the dark side to the bright one: how far an
    // edge is spread.
    static int edgeWidth(const Picture& shown, int x, int y)
    {
        const float low = level(shown, std::max(x - 14, 0), y), high = level(shown, x + 4, y);
        int spread = 0;
        for (int i = std::max(x - 14, 0); i < std::min(x + 14, sWidth); ++i) {
            const float share = (level(shown, i, y) - low) / (high - low);
            spread += share > 0.1f && share < 0.9f;
        }
        return spread;
    }

    // How many pixels are brighter than the threshold in a block.
    static int brightCount(const Picture& shown, const cpr::Rect& block, float threshold)
    {
        int count = 0;
        for (int y = block.y; y < block.y + int(block.height); ++y)
            for (int x = block.x; x < block.x + int(block.width); ++x)
                count += level(shown, x, y) > threshold;
        return count;
    }

    static constexpr float sDark = 0.02f;
    static constexpr float sBright = 0.8f;

    FrameBacking mBacking{false};
    vesk::DepthOfField mDOF;
};

// Three bright bars, at 5, 10 and 20 in front of the camera, with their left
// edges at x = 10, 42 and 74.
class ThreeBarsGL : public DepthOfFieldGL
{
protected:
    void SetUp() override
    {
        DepthOfFieldGL::SetUp();
        paintBars();
        mDOF.mMaxBokehSize = 8.0f;
        mDOF.mNearBlur = 10.0f;
        mDOF.mFarBlur = 4.0f;
    }

    // The scene again: the blur works in place.
    void paintBars()
    {
        paintScene({0, 0, sWidth, sHeight}, sDark, vesk::SceneRender::sBackgroundDepth);
        for (int bar = 0; bar < 3; ++bar)
            paintScene({sLeft[bar], 0, 16, sHeight}, sBright, sDepth[bar]);
    }

    static constexpr int sLeft[3] = {10, 42, 74};
    static constexpr float sDepth[3] = {5.0f, 10.0f, 20.0f};
};

TEST_F(ThreeBarsGL, OnlyWhatIsOutOfFocusIsBlurred)
{
    const Picture sharp = (present(), picture());
    const Picture shown = blurred();
    for (int bar = 0; bar < 3; ++bar)
        EXPECT_EQ(edgeWidth(sharp, sLeft[bar], 32), 0) << "bar " << bar;
    EXPECT_GE(edgeWidth(shown, sLeft[0], 32), 4) << "near";
    EXPECT_LE(edgeWidth(shown, sLeft[1], 32), 1) << "in focus";
    EXPECT_GE(edgeWidth(shown, sLeft[2], 32), 3) << "far";
    // The bar in focus keeps its brightness up to its edge, and its dark
    // surroundings stay dark.
    EXPECT_NEAR(level(shown, sLeft[1], 32), sBright, 0.05f);
    EXPECT_NEAR(level(shown, sLeft[1] - 1, 32), sDark, 0.01f);
}

TEST_F(ThreeBarsGL, ALargerFarBlurSpreadsOnlyTheFarBar)
{
    const Picture before = blurred();
    paintBars();
    mDOF.mFarBlur = 10.0f;
    const Picture after = blurred();
    EXPECT_GT(edgeWidth(after, sLeft[2], 32), edgeWidth(before, sLeft[2], 32));
    for (int x = 0; x < sLeft[1] + 16; ++x)
        EXPECT_EQ(after.bytes(x, 32)[1], before.bytes(x, 32)[1]) << x;
}

TEST_F(ThreeBarsGL, OffOrOnAPreviewBackingTheImageIsUnchanged)
{
    present();
    const Picture sharp = picture();
    mDOF.mEnabled = false;
    mRender->applyDepthOfField(&mBacking, mDOF);
    present();
    EXPECT_EQ(picture().rgba, sharp.rgba);

    mDOF.mEnabled = true;
    fill(0.5f, 0.5f, 0.5f);
    paint(mSource, {40, 0, 16, sHeight}, sBright, sBright, sBright);
    mOptions.mSource = &mSource;
    present();
    const Picture preview = picture();
    mRender->applyDepthOfField(&mSource, mDOF);
    FrameBacking unsized(false);
    mRender->applyDepthOfField(&unsized, mDOF);
    mRender->applyDepthOfField(nullptr, mDOF);
    present();
    EXPECT_EQ(picture().rgba, preview.rgba);
}

// Depth of field made while the device has no room for its sprites blurs,
// once there is room, as the post renderer's own.
TEST_F(ThreeBarsGL, DepthOfFieldMadeWhileTheDeviceHasNoRoomBlursOnceItHas)
{
    const Picture made = blurred();
    paintBars();
    vesk::ShaderProgram program;
    ASSERT_TRUE(program.build(vesk::DepthOfFieldRender::sPrograms[vesk::DepthOfFieldRender::PROGRAM_PREPASS]));
    vesk::PostQuad quad;
    quad.attach(program.getShader());
    std::unique_ptr<vesk::DepthOfFieldRender> dof;
    {
        const NoDeviceRoom noRoom;
        dof = std::make_unique<vesk::DepthOfFieldRender>(quad);
    }
    dof->apply(&mBacking, mDOF);
    present();
    EXPECT_TRUE(picture().rgba == made.rgba);
}

TEST_F(ThreeBarsGL, NegativeSettingsCountAsZero)
{
    const Picture sharp = (present(), picture());
    mDOF.mMaxBokehSize = -8.0f;
    EXPECT_EQ(blurred().rgba, sharp.rgba) << "a negative largest bokeh draws no sprite";

    paintBars();
    mDOF.mMaxBokehSize = 8.0f;
    mDOF.mNearBlur = -10.0f;
    mDOF.mFarBlur = -4.0f;
    const Picture shown = blurred();
    // Without blur on either side only the smallest sprites are drawn: no
    // edge spreads beyond a cell.
    for (int bar = 0; bar < 3; ++bar)
        EXPECT_LE(edgeWidth(shown, sLeft[bar], 32), 2) << "bar " << bar;
}

TEST_F(ThreeBarsGL, AFocusDistanceOfZeroOrLessPutsEverythingBehindTheFocus)
{
    for (const float focus : {0.0f, -5.0f}) {
        paintBars();
        mDOF.mFocusDistance = focus;
        const Picture shown = blurred();
        for (int bar = 0; bar < 3; ++bar) {
            SCOPED_TRACE(::testing::Message() << "focus " << focus << ", bar " << bar);
            EXPECT_GE(edgeWidth(shown, sLeft[bar], 32), 2);
            // Lit, not lost to a division by zero.
            EXPECT_GT(level(shown, sLeft[bar] + 8, 32), 0.5f);
        }
    }
}

// One bright point far behind the focus plane over a black backdrop just
// as far, with the largest sprites about 19 pixels across.
class BokehGL : public DepthOfFieldGL
{
protected:
    void SetUp() override
    {
        DepthOfFieldGL::SetUp();
        mDOF.mFocusDistance = 1.0f;
        mDOF.mFarBlur = 10.0f;
        mDOF.mMaxBokehSize = 10.0f;
    }

    // The scene again (the blur works in place): the backdrop and points
    // 4 pixels square, their lower left corners given.
    void paintPoints(std::initializer_list<std::array<int, 2>> corners)
    {
        paintScene({0, 0, sWidth, sHeight}, 0.0f, 100.0f);
        for (const std::array<int, 2>& corner : corners)
            paintScene({corner[0], corner[1], 4, 4}, sPoint, 100.0f);
    }

    // A white-on-black aperture image: a triangle with its apex at the top
    // as a person sees the image, written as a TGA in the test's folder.
    std::string triangleAperture()
    {
        const uint32_t side = 64;
        const SmartReference<vesk::Image> image =
            vesk::Image::create(vesk::ImageDesc(side, side, cpr::PIXEL_FORMAT_BGRA8));
        uint8_t* texel = image->getPlane(0, 0)->data;
        // Rows are stored bottom first: the widest at the bottom, with a
        // margin that keeps the smaller mip levels clear at the edges.
        const uint32_t margin = 12, height = side - 2 * margin;
        for (uint32_t row = 0; row < side; ++row) {
            const float half = 0.5f * height * (1.0f - (float(row) - margin) / height);
            for (uint32_t column = 0; column < side; ++column, texel += 4) {
                const bool inside =
                    row >= margin && row < side - margin && std::fabs(column + 0.5f - side / 2.0f) < half;
                std::fill(texel, texel + 3, inside ? 255 : 0);
                texel[3] = 255;
            }
        }
        const std::string path = mFolder.file("triangle.tga");
        EXPECT_TRUE(vesk::ImageLoader::writeFile(image, path.c_str()));
        return path;
    }

    // The half widths of the bright region 6 rows above and below its centre.
    static std::array<int, 2> widths(const Picture& shown, int cx, int cy)
    {
        int top = 0, bottom = 0;
        for (int x = cx - 24; x <= cx + 24; ++x) {
            top = std::max(top, level(shown, x, cy + 6) > sLit ? std::abs(x - cx) : 0);
            bottom = std::max(bottom, level(shown, x, cy - 6) > sLit ? std::abs(x - cx) : 0);
        }
        return {top, bottom};
    }

    // The point's brightness, and what counts as lit in its sprite.
    static constexpr float sPoint = 4.0f;
    static constexpr float sLit = 0.15f;

    TempFolder mFolder;
};

TEST_F(BokehGL, APointFarOutOfFocusShowsTheAperturesShape)
{
    paintPoints({{48, 32}});
    const Picture disc = blurred();
    // The default disc: as wide as tall, round rather than square.
    const int across = brightCount(disc, {20, 34, 60, 1}, sLit), up = brightCount(disc, {50, 4, 1, 60}, sLit);
    EXPECT_GE(across, 12);
    EXPECT_NEAR(across, up, 2);
    EXPECT_LT(brightCount(disc, {20, 4, 60, 60}, sLit), across * up * 0.85f) << "round, not square";

    // Larger, so that the shape shows through the layers' half size.
    ASSERT_TRUE(mDOF.importAperture(triangleAperture().c_str()));
    mDOF.mMaxBokehSize = 16.0f;
    paintPoints({{48, 32}});
    const std::array<int, 2> upright = widths(blurred(), 50, 34);
    EXPECT_LT(upright[0] + 3, upright[1]) << "apex up";
    mDOF.mApertureRotation = 180.0f;
    paintPoints({{48, 32}});
    const std::array<int, 2> turned = widths(blurred(), 50, 34);
    EXPECT_GT(turned[0], turned[1] + 3) << "apex down";
}

TEST_F(BokehGL, SwirlStretchesSpritesNearTheEdgeOnly)
{
    // The heights of the sprites at the centre and near the left edge, where
    // the circle around the centre runs up and down.
    const cpr::Rect centre{50, 4, 1, 60}, edge{14, 4, 1, 60};
    int heights[2][2] = {};
    for (int swirl = 0; swirl < 2; ++swirl) {
        mDOF.mSwirl = float(swirl);
        paintPoints({{48, 32}, {12, 32}});
        const Picture shown = blurred();
        heights[swirl][0] = brightCount(shown, centre, 0.03f);
        heights[swirl][1] = brightCount(shown, edge, 0.03f);
    }
    EXPECT_NEAR(heights[1][0], heights[0][0], 1) << "centre";
    EXPECT_GT(heights[1][1], heights[0][1] * 1.2f) << "edge";
}

TEST_F(DepthOfFieldGL, AnOddBackingGetsEvenHalfSizeTargetsAndOneSpritePerCell)
{
    FrameBacking odd(false);
    ASSERT_TRUE(odd.resize(101, 57, 16));
    const GLCallRecorder calls;
    mRender->applyDepthOfField(&odd, mDOF);
    const auto has = [&](const std::string& prefix) {
        return std::any_of(calls.calls().begin(), calls.calls().end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("glViewport(0, 0, 52, 30)"));
    EXPECT_TRUE(has("glDrawElements(0, 390, "));
    unsigned width = 0, height = 0;
    PostRender::dofHalfSize(1, 1, width, height);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
}

TEST_F(DepthOfFieldGL, AOnePixelBackingRendersWithoutADeviceError)
{
    FrameBacking tiny(false);
    ASSERT_TRUE(tiny.resize(1, 1, 16));
    mRender->applyDepthOfField(&tiny, mDOF);
    mRender->applyDepthOfField(&mBacking, mDOF);
}

TEST_F(BokehGL, AMissingApertureFallsBackToTheDefaultDisc)
{
    paintPoints({{48, 32}});
    const Picture disc = blurred();
    mDOF.mAperture = nullptr;
    paintPoints({{48, 32}});
    EXPECT_EQ(blurred().rgba, disc.rgba);
}

// The data folder copied without one file, and the renderer made there.
class MissingDataGL : public PostRenderGL
{
protected:
    void withoutFile(const std::string& missing)
    {
        mRender = nullptr;
        // Programs and stage texts of the whole data folder are forgotten,
        // so that the copy's are read.
        vesk::Resource::cleanCache(0, 1);
        vesk::Resource::cleanCache(0, 1);
        namespace fs = std::filesystem;
        const fs::path data = fs::path(CORVANE_BINARY_DIR) / "data";
        for (const char* folder : {"shader/post", "texture"}) {
            fs::create_directories(fs::path(mFolder.path()) / "data" / folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(data / folder))
                if (entry.is_regular_file() && std::string(folder) + "/" + entry.path().filename().string() != missing)
                    fs::copy_file(entry.path(), fs::path(mFolder.path()) / "data" / folder / entry.path().filename());
        }
        mInside = std::make_unique<WorkingFolder>(mFolder.path());
        mRender = new PostRender();
    }

    void TearDown() override
    {
        PostRenderGL::TearDown();
        vesk::Resource::cleanCache(0, 1);
        mInside.reset();
    }

    // A full backing with a bright bar, presented: the picture that depth
    // of field must leave as it is.
    Picture presentBar()
    {
        EXPECT_TRUE(mFull.resize(sWidth, sHeight, 16));
        paint(mFull, {0, 0, sWidth, sHeight}, 0.5f, 0.5f, 0.5f);
        paint(mFull, {40, 0, 16, sHeight}, 1.0f, 1.0f, 1.0f);
        mOptions.mSource = &mFull;
        present();
        return picture();
    }

    TempFolder mFolder;
    std::unique_ptr<WorkingFolder> mInside;
    FrameBacking mFull{false};
};

TEST_F(MissingDataGL, WithoutThePostProgramTheTargetKeepsItsPicture)
{
    withoutFile("shader/post/post.frag");
    fill(1.0f, 1.0f, 1.0f);
    clearTarget(0.2f);
    present();
    EXPECT_TRUE(near(centre(), encoded(0.2f, 0.2f, 0.2f), 1));
    EXPECT_EQ(cpr::Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
}

TEST_F(MissingDataGL, WithoutTheBloomProgramBloomIsOff)
{
    withoutFile("shader/post/bloom.frag");
    fill(0.0f, 0.0f, 0.0f);
    paint(mSource, {40, 24, 16, 16}, 4.0f, 4.0f, 4.0f);
    mEffect.mBloomColor = vesk::vect(1.0f, 1.0f, 1.0f, 1.0f);
    present();
    const Picture shown = picture();
    EXPECT_EQ(shown.bytes(48, 32), (RGB{255, 255, 255}));
    EXPECT_EQ(shown.bytes(59, 32), (RGB{0, 0, 0}));
}

TEST_F(MissingDataGL, WithoutTheTemporalProgramEachFrameShowsAlone)
{
    withoutFile("shader/post/txaa.frag");
    mOptions.mTemporalAA = true;
    fill(1.0f, 1.0f, 1.0f);
    present();
    fill(0.25f, 0.25f, 0.25f);
    present();
    EXPECT_TRUE(near(centre(), encoded(0.25f, 0.25f, 0.25f), 1));
}

TEST_F(MissingDataGL, WithoutTheHeadMountedProgramTheEyeIsPresentedMono)
{
    withoutFile("shader/post/stereoOculus.frag");
    vesk::OculusInfo info;
    vesk::Oculus::getStereoInfo(info, sWidth, sHeight);
    mOptions.mFlags = PostRenderOptions::FLAG_HEAD_MOUNTED | PostRenderOptions::FLAG_LEFT_EYE;
    mOptions.mOculusInfo = &info;
    fill(1.0f, 1.0f, 1.0f);
    present();
    EXPECT_EQ(picture().bytes(85, 32), (RGB{255, 255, 255}));
}

TEST_F(MissingDataGL, WithoutTheBlackTextureThePictureIsWhole)
{
    withoutFile("texture/black.tga");
    fill(0.5f, 0.5f, 0.5f);
    present();
    EXPECT_TRUE(near(centre(), encoded(0.5f, 0.5f, 0.5f), 1));
}

TEST_F(MissingDataGL, WithoutTheSpritesGeometryStageDepthOfFieldKeepsTheImageAndIsNotTriedAgain)
{
    // The aperture loads from the whole data folder.
    vesk::DepthOfField dof;
    ASSERT_TRUE(dof.mAperture);
    dof.mEnabled = true;
    withoutFile("shader/post/dof.geom");
    const Picture sharp = presentBar();
    mRender->applyDepthOfField(&mFull, dof);
    GLCallRecorder again;
    mRender->applyDepthOfField(&mFull, dof);
    EXPECT_EQ(again.count("glCreateShader"), 0u);
    present();
    EXPECT_EQ(picture().rgba, sharp.rgba);
}

TEST_F(MissingDataGL, WithoutTheDefaultApertureACameraWithoutOneKeepsItsImage)
{
    withoutFile("texture/aperture/Circle.dds");
    const Picture sharp = presentBar();
    vesk::DepthOfField dof;
    dof.mEnabled = true;
    dof.mAperture = nullptr;
    mRender->applyDepthOfField(&mFull, dof);
    present();
    EXPECT_EQ(picture().rgba, sharp.rgba);
}

} // namespace

} // namespace corvane_test
