/*
 * Makes the FrameBacking's render targets from tables. Each TextureRow names a texture member, how
 * its format is chosen and its filter, and each FrameBufferRow names a frame buffer and its
 * attachments; separate rows cover the reduced depth and the shadow map. resize records the size
 * asked for and, through the RoomWait members, calls createScreenTargets and createShadowMap,
 * which set mSized and mShadowMade from whether every frame buffer was made. A preview backing
 * gets only the rows marked preview and no shadow map. Frame buffers are always destroyed before
 * the textures they refer to are made again.
 */
#include "corvane/render/FrameBacking.h"

#include <algorithm>

#include "cpr/src/Render.h"

namespace vesk {

namespace {

// Where a target's format comes from: what the device can render to, or the
// format the row names.
enum FormatChoice { CHOICE_COLOR, CHOICE_BLUR, CHOICE_FIXED };

// A member pointer, so one table serves any backing; format is read only for CHOICE_FIXED, which
// is why the other rows hold PIXEL_FORMAT_COUNT.
struct TextureRow
{
    cpr::Texture FrameBacking::*member;
    FormatChoice choice;
    cpr::PixelFormat format;
    uint8_t filter;
    // Made for a preview backing too.
    bool preview;
};

// The targets the size of the screen.
const TextureRow sScreenTextures[] = {
    {&FrameBacking::mSceneColorTexture, CHOICE_COLOR, cpr::PIXEL_FORMAT_COUNT, cpr::FILTER_LINEAR, true},
    {&FrameBacking::mNormalTexture, CHOICE_FIXED, cpr::PIXEL_FORMAT_RGF16, cpr::FILTER_POINT, false},
    {&FrameBacking::mLinearDepthTexture, CHOICE_FIXED, cpr::PIXEL_FORMAT_RF32, cpr::FILTER_POINT, false},
    {&FrameBacking::mReflectionCoordTexture, CHOICE_FIXED, cpr::PIXEL_FORMAT_RGF32, cpr::FILTER_LINEAR, false},
    {&FrameBacking::mReflectionMaskTexture, CHOICE_FIXED, cpr::PIXEL_FORMAT_BGRA8, cpr::FILTER_LINEAR, false},
    {&FrameBacking::mReflectionBlurTexture, CHOICE_BLUR, cpr::PIXEL_FORMAT_COUNT, cpr::FILTER_LINEAR, false},
    {&FrameBacking::mReflectionGatherTexture, CHOICE_COLOR, cpr::PIXEL_FORMAT_COUNT, cpr::FILTER_LINEAR, false},
    {&FrameBacking::mScreenMaskTexture, CHOICE_FIXED, cpr::PIXEL_FORMAT_BGRA8, cpr::FILTER_LINEAR, false},
};

// A null color1 or depth member leaves that slot of the frame buffer empty.
struct FrameBufferRow
{
    cpr::FrameBuffer FrameBacking::*member;
    cpr::Texture FrameBacking::*color0;
    cpr::Texture FrameBacking::*color1;
    cpr::RenderBuffer FrameBacking::*depth;
    bool preview;
};

// The frame buffers over the screen-sized targets.
const FrameBufferRow sScreenFrameBuffers[] = {
    {&FrameBacking::mSceneFrameBuffer, &FrameBacking::mSceneColorTexture, nullptr, &FrameBacking::mSceneDepthBuffer,
     true},
    {&FrameBacking::mGeometryFrameBuffer, &FrameBacking::mNormalTexture, &FrameBacking::mLinearDepthTexture,
     &FrameBacking::mSceneDepthBuffer, false},
    {&FrameBacking::mReflectionFrameBuffer, &FrameBacking::mReflectionCoordTexture,
     &FrameBacking::mReflectionMaskTexture, &FrameBacking::mSceneDepthBuffer, false},
    {&FrameBacking::mReflectionBlurFrameBuffer, &FrameBacking::mReflectionBlurTexture, nullptr, nullptr, false},
    {&FrameBacking::mReflectionGatherFrameBuffer, &FrameBacking::mReflectionGatherTexture, nullptr, nullptr, false},
    {&FrameBacking::mScreenMaskFrameBuffer, &FrameBacking::mScreenMaskTexture, nullptr, nullptr, false},
};

// A fixed-size target, made outside the screen-size loop.
const FrameBufferRow sReducedDepthFrameBuffer = {&FrameBacking::mReducedDepthFrameBuffer,
                                                 &FrameBacking::mReducedDepthTexture, nullptr, nullptr, false};
const FrameBufferRow sShadowFrameBuffer = {&FrameBacking::mShadowFrameBuffer, &FrameBacking::mShadowMapTexture,
                                           nullptr, &FrameBacking::mShadowDepthBuffer, false};

bool canRenderTo(cpr::PixelFormat format)
{
    // Looks the format up in the context's table of formats the device can render to.
    return cpr::Render::getContext()->formats[format].renderTarget;
}

// A render target of one level, clamped, filtered as given on both axes and
// linearly between levels.
void createTarget(cpr::Texture& texture, unsigned width, unsigned height, cpr::PixelFormat format, uint8_t filter)
{
    cpr::TextureDesc desc;
    desc.width = uint16_t(width);
    desc.height = uint16_t(height);
    desc.format = format;
    desc.renderTarget = true;
    desc.sampler.minifyFilter = filter;
    desc.sampler.magnifyFilter = filter;
    // Only the mip filter is fixed here; the minify and magnify filters come from the row.
    desc.sampler.mipFilter = cpr::FILTER_LINEAR;
    desc.sampler.wrap[0] = cpr::WRAP_CLAMP;
    desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    texture.create(desc, nullptr);
}

void createDepth(cpr::RenderBuffer& buffer, unsigned width, unsigned height)
{
    cpr::RenderBufferDesc desc;
    desc.width = uint16_t(width);
    desc.height = uint16_t(height);
    desc.format = cpr::PIXEL_FORMAT_DEPTH24;
    buffer.create(desc);
}

bool createFrameBuffer(FrameBacking& backing, const FrameBufferRow& row)
{
    cpr::FrameBufferDesc desc;
    desc.slots[cpr::FRAME_BUFFER_COLOR0].texture = &(backing.*row.color0);
    if (row.color1)
        desc.slots[cpr::FRAME_BUFFER_COLOR1].texture = &(backing.*row.color1);
    if (row.depth)
        desc.slots[cpr::FRAME_BUFFER_DEPTH].renderBuffer = &(backing.*row.depth);
    // The member pointers are resolved on the given backing; the result is whether the frame
    // buffer was made.
    return (backing.*row.member).create(desc);
}

cpr::PixelFormat formatOf(const TextureRow& row)
{
    switch (row.choice) {
    case CHOICE_COLOR:
        return FrameBacking::getColorFormat();
    case CHOICE_BLUR:
        return FrameBacking::getBlurFormat();
    case CHOICE_FIXED:
        // Fixed rows fall through to the format named in the row.
        break;
    }
    return row.format;
}

} // namespace

FrameBacking::FrameBacking(bool preview) : mPreview(preview) {}

cpr::PixelFormat FrameBacking::getColorFormat()
{
    return canRenderTo(cpr::PIXEL_FORMAT_R11G11B10F) ? cpr::PIXEL_FORMAT_R11G11B10F : cpr::PIXEL_FORMAT_RGBAF16;
}

cpr::PixelFormat FrameBacking::getBlurFormat()
{
    return canRenderTo(cpr::PIXEL_FORMAT_R8) ? cpr::PIXEL_FORMAT_R8 : cpr::PIXEL_FORMAT_BGRA8;
}

bool FrameBacking::resize(unsigned width, unsigned height, unsigned shadowMapSize)
{
    const unsigned limit = cpr::Render::getContext()->maxTextureSize;
    // Nothing is changed for an empty size or one beyond the device's texture limit.
    if (width == 0 || height == 0 || width > limit || height > limit)
        return false;
    // Another size is another need, asked for at once; targets the device
    // refused (memory) at this size are asked for again once there is room.
    if (width != mWidth || height != mHeight) {
        mWidth = width;
        mHeight = height;
        mSized = false;
        mScreenWait.reset();
    }
    // Once the screen targets have been made at this size, a repeated resize does nothing more for
    // them.
    if (!mSized)
        mScreenWait.ask([this] {
            createScreenTargets(mWidth, mHeight);
            return mSized;
        });
    if (!mPreview) {
        // The shadow map is clamped to the device limit; for example, 8192 with a limit of 4096
        // gives 4096.
        const unsigned size = std::min(limit, shadowMapSize);
        if (size != mShadowSize) {
            mShadowSize = size;
            mShadowMade = false;
            mShadowWait.reset();
        }
        if (!mShadowMade)
            mShadowWait.ask([this] {
                createShadowMap(mShadowSize);
                return mShadowMade;
            });
    }
    // The result only says the size was accepted; whether the targets exist shows in isSized.
    return true;
}

void FrameBacking::createScreenTargets(unsigned width, unsigned height)
{
    // Every frame buffer is destroyed first, including those a preview skips, because they refer
    // to the textures remade below.
    for (const FrameBufferRow& row : sScreenFrameBuffers)
        (this->*row.member).destroy();
    for (const TextureRow& row : sScreenTextures)
        if (row.preview || !mPreview)
            createTarget(this->*row.member, width, height, formatOf(row), row.filter);
    createDepth(mSceneDepthBuffer, width, height);
    bool made = true;
    for (const FrameBufferRow& row : sScreenFrameBuffers)
        if (row.preview || !mPreview)
            made = createFrameBuffer(*this, row) && made;
    // The reduced depth does not depend on the screen size, so it is made only while it does not
    // exist yet.
    if (!mPreview && !mReducedDepthTexture.valid(false)) {
        createTarget(mReducedDepthTexture, sReducedDepthSize, sReducedDepthSize, cpr::PIXEL_FORMAT_RGF32,
                     cpr::FILTER_LINEAR);
        made = createFrameBuffer(*this, sReducedDepthFrameBuffer) && made;
    }
    // A target the device refused (memory) leaves its frame buffer unmade:
    // the backing is not sized then, and a later resize asks for them all
    // again instead of drawing on without it at this size.
    mSized = made;
}

void FrameBacking::createShadowMap(unsigned size)
{
    // The frame buffer goes before the texture and depth buffer it refers to are made again.
    mShadowFrameBuffer.destroy();
    createTarget(mShadowMapTexture, size, size, cpr::PIXEL_FORMAT_RF32, cpr::FILTER_LINEAR);
    createDepth(mShadowDepthBuffer, size, size);
    mShadowMade = createFrameBuffer(*this, sShadowFrameBuffer);
}

FrameBackingTargets FrameBacking::getTargets() const
{
    FrameBackingTargets targets;
    targets.mSceneColorTexture = &mSceneColorTexture;
    // A preview backing has no depth targets, so those pointers keep their default values.
    if (!mPreview) {
        targets.mLinearDepthTexture = &mLinearDepthTexture;
        targets.mReducedDepthTexture = &mReducedDepthTexture;
    }
    return targets;
}

void FrameBacking::remakeTarget(cpr::Texture& texture, cpr::FrameBuffer& frameBuffer, const cpr::TextureDesc& desc)
{
    frameBuffer.destroy();
    // The frame buffer is made only over a texture that was created; otherwise it stays destroyed,
    // and makeTargets sees that as a width of 0.
    if (texture.create(desc, static_cast<const void*>(nullptr)))
        frameBuffer.create(&texture, nullptr);
}

} // namespace vesk
