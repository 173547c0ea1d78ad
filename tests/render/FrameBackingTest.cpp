// The renderer's render targets: what each is made as, when it is made
// again, and the formats the device falls back to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "corvane/render/FrameBacking.h"
#include "cpr/src/Context.h"
#include "cpr/src/Render.h"
#include "support/ContextChange.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

namespace corvane_test {

namespace {

using vesk::FrameBacking;

// Adds nothing to GLTest; it gives the tests below a suite name of their own.
class FrameBackingGL : public GLTest
{
};

// One row of the expected texture table, read against any backing through its member pointer, so
// one table checks both full and preview backings.
struct TextureCase
{
    const char* name;
    // Applied as backing.*member to reach that backing's texture.
    cpr::Texture FrameBacking::*member;
    // 0: the screen size (the shadow map's is the test's).
    uint16_t size;
    // Either a real format or one of the two markers below, which expectedFormat turns into the
    // format the device allows.
    cpr::PixelFormat format;
    // Expected for both the minify and the magnify filter; the mip filter is always expected
    // linear.
    uint8_t filter;
    // Whether a preview backing makes this target too; rows with false must stay unmade there.
    bool preview;
};

// One past the last real format, so it can never equal one; it marks rows whose format is whatever
// getColorFormat() picks on this device.
const cpr::PixelFormat sColor = cpr::PIXEL_FORMAT_COUNT;
// Two past the last real format, marking rows whose format is getBlurFormat()'s choice.
const cpr::PixelFormat sBlur = cpr::PixelFormat(cpr::PIXEL_FORMAT_COUNT + 1);

// The reduced depth alone has a fixed 16 x 16; the shadow map's 0 is overridden in expectTargets
// by the shadow size the test asked for.
const TextureCase sTextures[] = {
    {"scene colour", &FrameBacking::mSceneColorTexture, 0, sColor, cpr::FILTER_LINEAR, true},
    {"normal", &FrameBacking::mNormalTexture, 0, cpr::PIXEL_FORMAT_RGF16, cpr::FILTER_POINT, false},
    {"linear depth", &FrameBacking::mLinearDepthTexture, 0, cpr::PIXEL_FORMAT_RF32, cpr::FILTER_POINT, false},
    {"reduced depth", &FrameBacking::mReducedDepthTexture, 16, cpr::PIXEL_FORMAT_RGF32, cpr::FILTER_LINEAR, false},
    {"reflection coord", &FrameBacking::mReflectionCoordTexture, 0, cpr::PIXEL_FORMAT_RGF32, cpr::FILTER_LINEAR,
     false},
    {"reflection mask", &FrameBacking::mReflectionMaskTexture, 0, cpr::PIXEL_FORMAT_BGRA8, cpr::FILTER_LINEAR, false},
    {"reflection blur", &FrameBacking::mReflectionBlurTexture, 0, sBlur, cpr::FILTER_LINEAR, false},
    {"reflection gather", &FrameBacking::mReflectionGatherTexture, 0, sColor, cpr::FILTER_LINEAR, false},
    {"screen mask", &FrameBacking::mScreenMaskTexture, 0, cpr::PIXEL_FORMAT_BGRA8, cpr::FILTER_LINEAR, false},
    {"shadow map", &FrameBacking::mShadowMapTexture, 0, cpr::PIXEL_FORMAT_RF32, cpr::FILTER_LINEAR, false},
};

// Expected attachments of one frame buffer; a null member pointer means that slot must hold
// nothing.
struct FrameBufferCase
{
    const char* name;
    cpr::FrameBuffer FrameBacking::*member;
    cpr::Texture FrameBacking::*color0;
    cpr::Texture FrameBacking::*color1;
    cpr::RenderBuffer FrameBacking::*depth;
    bool preview;
};

// The scene depth buffer is shared by the scene, geometry and reflection buffers; only the scene
// buffer is made in a preview backing.
const FrameBufferCase sFrameBuffers[] = {
    {"scene", &FrameBacking::mSceneFrameBuffer, &FrameBacking::mSceneColorTexture, nullptr,
     &FrameBacking::mSceneDepthBuffer, true},
    {"geometry", &FrameBacking::mGeometryFrameBuffer, &FrameBacking::mNormalTexture,
     &FrameBacking::mLinearDepthTexture, &FrameBacking::mSceneDepthBuffer, false},
    {"reduced depth", &FrameBacking::mReducedDepthFrameBuffer, &FrameBacking::mReducedDepthTexture, nullptr, nullptr,
     false},
    {"reflection", &FrameBacking::mReflectionFrameBuffer, &FrameBacking::mReflectionCoordTexture,
     &FrameBacking::mReflectionMaskTexture, &FrameBacking::mSceneDepthBuffer, false},
    {"reflection blur", &FrameBacking::mReflectionBlurFrameBuffer, &FrameBacking::mReflectionBlurTexture, nullptr,
     nullptr, false},
    {"reflection gather", &FrameBacking::mReflectionGatherFrameBuffer, &FrameBacking::mReflectionGatherTexture,
     nullptr, nullptr, false},
    {"screen mask", &FrameBacking::mScreenMaskFrameBuffer, &FrameBacking::mScreenMaskTexture, nullptr, nullptr,
     false},
    {"shadow", &FrameBacking::mShadowFrameBuffer, &FrameBacking::mShadowMapTexture, nullptr,
     &FrameBacking::mShadowDepthBuffer, false},
};

// Resolves the two markers through the same getters the backing uses. For example, sBlur on a
// device that cannot render to R8 gives BGRA8.
cpr::PixelFormat expectedFormat(cpr::PixelFormat format)
{
    if (format == sColor)
        return FrameBacking::getColorFormat();
    if (format == sBlur)
        return FrameBacking::getBlurFormat();
    return format;
}

// Every target as the table of the backing says, at the given screen size.
void expectTargets(FrameBacking& backing, uint16_t width, uint16_t height, uint16_t shadowSize = 1536)
{
    for (const TextureCase& test : sTextures) {
        SCOPED_TRACE(test.name);
        const cpr::Texture& texture = backing.*test.member;
        // In a preview backing, a full-only texture must be unmade, not merely empty.
        if (backing.mPreview && !test.preview) {
            EXPECT_FALSE(texture.valid(false));
            continue;
        }
        ASSERT_TRUE(texture.valid(false));
        const cpr::TextureDesc& desc = texture.getDesc();
        const bool shadow = test.member == &FrameBacking::mShadowMapTexture;
        // Picks the shadow size for the shadow map, the fixed size where a row has one, and
        // otherwise the screen size. At 96 x 64 the reduced depth is 16 x 16 and the normal
        // texture is 96 x 64.
        EXPECT_EQ(desc.width, shadow ? shadowSize : test.size ? test.size : width);
        EXPECT_EQ(desc.height, shadow ? shadowSize : test.size ? test.size : height);
        EXPECT_EQ(desc.format, expectedFormat(test.format));
        EXPECT_EQ(desc.mipLevels, 1);
        EXPECT_TRUE(desc.renderTarget);
        EXPECT_EQ(desc.sampler.minifyFilter, test.filter);
        EXPECT_EQ(desc.sampler.magnifyFilter, test.filter);
        EXPECT_EQ(desc.sampler.mipFilter, cpr::FILTER_LINEAR);
        EXPECT_EQ(desc.sampler.wrap[0], cpr::WRAP_CLAMP);
        EXPECT_EQ(desc.sampler.wrap[1], cpr::WRAP_CLAMP);
    }
    for (const FrameBufferCase& test : sFrameBuffers) {
        SCOPED_TRACE(test.name);
        const cpr::FrameBuffer& frameBuffer = backing.*test.member;
        if (backing.mPreview && !test.preview) {
            EXPECT_EQ(frameBuffer.getWidth(), 0);
            continue;
        }
        const cpr::FrameBufferDesc& desc = frameBuffer.getDesc();
        // Compared by address, so each slot must point at this backing's own member.
        EXPECT_EQ(desc.slots[cpr::FRAME_BUFFER_COLOR0].texture, &(backing.*test.color0));
        EXPECT_EQ(desc.slots[cpr::FRAME_BUFFER_COLOR1].texture, test.color1 ? &(backing.*test.color1) : nullptr);
        EXPECT_EQ(desc.slots[cpr::FRAME_BUFFER_DEPTH].renderBuffer, test.depth ? &(backing.*test.depth) : nullptr);
        // A frame buffer's width follows its first colour texture, so the shadow buffer takes the
        // shadow map's size and the reduced depth buffer 16.
        EXPECT_EQ(frameBuffer.getWidth(), (backing.*test.color0).getDesc().width);
    }
    // The scene depth is a render buffer, not in the texture table, so it is checked here at the
    // screen size.
    const cpr::RenderBufferDesc& depth = backing.mSceneDepthBuffer.getDesc();
    EXPECT_EQ(depth.width, width);
    EXPECT_EQ(depth.height, height);
    EXPECT_EQ(depth.format, cpr::PIXEL_FORMAT_DEPTH24);
}

// Each texture or render buffer made shows as one glGen call, so zero means nothing was made
// again.
size_t creations(const GLCallRecorder& recorder)
{
    return recorder.count("glGenTextures") + recorder.count("glGenRenderbuffers");
}

} // namespace

TEST_F(FrameBackingGL, AFreshBackingHoldsNoTarget)
{
    // Before the first resize nothing exists: no texture is valid and no frame buffer has a width.
    FrameBacking backing(false);
    EXPECT_FALSE(backing.isSized());
    EXPECT_FALSE(backing.mSceneColorTexture.valid(false));
    EXPECT_EQ(backing.mSceneFrameBuffer.getWidth(), 0);
}

TEST_F(FrameBackingGL, EveryTargetIsMadeAsTheTableSays)
{
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "full");
        FrameBacking backing(preview);
        ASSERT_TRUE(backing.resize(96, 64, 1536));
        EXPECT_TRUE(backing.isSized());
        expectTargets(backing, 96, 64);
        // The targets handed out are pointers into the backing; a preview backing leaves the depth
        // ones null.
        const vesk::FrameBackingTargets targets = backing.getTargets();
        EXPECT_EQ(targets.mSceneColorTexture, &backing.mSceneColorTexture);
        EXPECT_EQ(targets.mLinearDepthTexture, preview ? nullptr : &backing.mLinearDepthTexture);
        EXPECT_EQ(targets.mReducedDepthTexture, preview ? nullptr : &backing.mReducedDepthTexture);
    }
}

TEST_F(FrameBackingGL, TargetsAreMadeOnlyWhenTheirSizeChanges)
{
    FrameBacking backing(false);
    {
        GLCallRecorder first;
        // A first request of 1 x 1 makes the targets although unmade textures
        // report that size.
        ASSERT_TRUE(backing.resize(1, 1, 1536));
        // Something was made even though the size matches what unmade textures report.
        EXPECT_GT(creations(first), 0u);
        expectTargets(backing, 1, 1);
    }
    {
        GLCallRecorder same;
        // The same sizes again: every target is kept.
        ASSERT_TRUE(backing.resize(1, 1, 1536));
        EXPECT_EQ(creations(same), 0u);
    }
    {
        // The shadow map and its depth only.
        GLCallRecorder shadow;
        // Only the shadow size changed, so exactly one texture and one render buffer are made.
        ASSERT_TRUE(backing.resize(1, 1, 4096));
        EXPECT_EQ(shadow.count("glGenTextures"), 1u);
        EXPECT_EQ(shadow.count("glGenRenderbuffers"), 1u);
        // The asked 4096 is clamped to the device's largest texture.
        EXPECT_EQ(backing.mShadowMapTexture.getDesc().width, std::min(4096u, cpr::Render::getContext()->maxTextureSize));
    }
    {
        // Seven screen textures and the scene depth; the reduced depth and
        // the shadow map stay.
        GLCallRecorder screen;
        ASSERT_TRUE(backing.resize(40, 24, 4096));
        EXPECT_EQ(screen.count("glGenTextures"), 8u);
        EXPECT_EQ(screen.count("glGenRenderbuffers"), 1u);
    }
    // The shadow size checked is the clamped one, not the 4096 asked for.
    expectTargets(backing, 40, 24, uint16_t(std::min(4096u, cpr::Render::getContext()->maxTextureSize)));
}

TEST_F(FrameBackingGL, ThePreviewBackingNeverGetsAShadowMap)
{
    FrameBacking backing(true);
    // Even with a large shadow size asked, a preview backing makes no shadow map or shadow buffer.
    ASSERT_TRUE(backing.resize(8, 8, 4096));
    EXPECT_FALSE(backing.mShadowMapTexture.valid(false));
    EXPECT_EQ(backing.mShadowFrameBuffer.getWidth(), 0);
}

TEST_F(FrameBackingGL, TheShadowMapKeepsToTheDeviceLimit)
{
    // Held for the whole test, because the limit below is changed on the shared render context.
    ContextChange restore;
    // With 1536 asked and a 1024 limit, the shadow map and its buffer are expected to be 1024
    // wide.
    cpr::Render::getContext()->maxTextureSize = 1024;
    FrameBacking backing(false);
    ASSERT_TRUE(backing.resize(8, 8, 1536));
    EXPECT_EQ(backing.mShadowMapTexture.getDesc().width, 1024);
    EXPECT_EQ(backing.mShadowFrameBuffer.getWidth(), 1024);
}

TEST_F(FrameBackingGL, SizesTheDeviceCannotHoldMakeNothing)
{
    const unsigned limit = cpr::Render::getContext()->maxTextureSize;
    // A zero size on either side, or one past the device limit on either side.
    const unsigned sizes[][2] = {{0, 64}, {96, 0}, {limit + 1, 64}, {96, limit + 1}};
    FrameBacking backing(false);
    // A good size first, so the failing calls have existing targets they must leave alone.
    ASSERT_TRUE(backing.resize(12, 10, 1536));
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        GLCallRecorder recorder;
        // A refused size returns false, makes nothing and keeps the 12 x 10 targets intact.
        EXPECT_FALSE(backing.resize(size[0], size[1], 1536));
        EXPECT_EQ(creations(recorder), 0u);
        expectTargets(backing, 12, 10);
    }
}

TEST_F(FrameBackingGL, FormatsFallBackWhenTheDeviceCannotRenderToThem)
{
    ContextChange restore;
    cpr::Context* context = cpr::Render::getContext();
    // With both preferred formats renderable, they are the ones chosen.
    context->formats[cpr::PIXEL_FORMAT_R11G11B10F].renderTarget = true;
    context->formats[cpr::PIXEL_FORMAT_R8].renderTarget = true;
    EXPECT_EQ(FrameBacking::getColorFormat(), cpr::PIXEL_FORMAT_R11G11B10F);
    EXPECT_EQ(FrameBacking::getBlurFormat(), cpr::PIXEL_FORMAT_R8);
    // Once they are no longer renderable, the getters fall back to RGBAF16 and BGRA8.
    context->formats[cpr::PIXEL_FORMAT_R11G11B10F].renderTarget = false;
    context->formats[cpr::PIXEL_FORMAT_R8].renderTarget = false;
    EXPECT_EQ(FrameBacking::getColorFormat(), cpr::PIXEL_FORMAT_RGBAF16);
    EXPECT_EQ(FrameBacking::getBlurFormat(), cpr::PIXEL_FORMAT_BGRA8);
    FrameBacking backing(false);
    // Made after the switch, the targets take the fallback formats; expectTargets resolves its
    // markers through the same getters.
    ASSERT_TRUE(backing.resize(16, 8, 1536));
    expectTargets(backing, 16, 8);
    EXPECT_EQ(backing.mSceneColorTexture.getDesc().format, cpr::PIXEL_FORMAT_RGBAF16);
    EXPECT_EQ(backing.mReflectionBlurTexture.getDesc().format, cpr::PIXEL_FORMAT_BGRA8);
}

} // namespace corvane_test
