#pragma once

#include "corvane/material/frame/FrameBackingTargets.h"
#include "corvane/platform/resource/RoomWait.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/PixelFormat.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"

namespace vesk {

// The scene renderer's private render targets: the HDR scene colour that the
// post renderer presents, with the depth it is drawn against, and (unless a
// preview backing, which has only those three) the targets of the prepass,
// local reflections, screen masks and shadow map. Every target is made by
// resize, never per frame; a fresh backing holds none. Each frame buffer is
// declared after the targets it refers to, so it goes before them.
class FrameBacking
{
public:
    // The size of the reflection trace's block summary of the linear depth.
    static constexpr unsigned sReducedDepthSize = 16;

    explicit FrameBacking(bool preview);
    FrameBacking(const FrameBacking&) = delete;
    FrameBacking& operator=(const FrameBacking&) = delete;

    // The packed 11-11-10 float format when the device renders to it, else
    // half floats: the scene colour and the gathered reflections.
    static cpr::PixelFormat getColorFormat();
    // One 8-bit channel when the device renders to it, else BGRA8: the
    // blurred reflection mask.
    static cpr::PixelFormat getBlurFormat();

    // Re-creates a target texture and the frame buffer over it; the frame
    // buffer goes first, as it refers to the texture. The post passes' own
    // targets are made this way.
    static void remakeTarget(cpr::Texture& texture, cpr::FrameBuffer& frameBuffer, const cpr::TextureDesc& desc);

    // Re-creates the screen-sized targets when the size differs from the
    // one asked for last, and the shadow map when min(device limit,
    // shadowMapSize) differs from its size; what the device refused for
    // memory at a size is asked for again once there is room (RoomWait).
    // False, with nothing changed, for a width or height of 0 or above the
    // device's texture limit.
    bool resize(unsigned width, unsigned height, unsigned shadowMapSize);
    // Made whole by a resize (at its last size).
    bool isSized() const { return mSized; }
    // What materials read of the targets; the depth targets are null for a
    // preview backing.
    FrameBackingTargets getTargets() const;

    bool mPreview;
    cpr::Texture mSceneColorTexture;
    cpr::RenderBuffer mSceneDepthBuffer;
    cpr::FrameBuffer mSceneFrameBuffer;
    cpr::Texture mNormalTexture;
    cpr::Texture mLinearDepthTexture;
    cpr::FrameBuffer mGeometryFrameBuffer;
    cpr::Texture mReducedDepthTexture;
    cpr::FrameBuffer mReducedDepthFrameBuffer;
    cpr::Texture mReflectionCoordTexture;
    cpr::Texture mReflectionMaskTexture;
    cpr::FrameBuffer mReflectionFrameBuffer;
    cpr::Texture mReflectionBlurTexture;
    cpr::FrameBuffer mReflectionBlurFrameBuffer;
    cpr::Texture mReflectionGatherTexture;
    cpr::FrameBuffer mReflectionGatherFrameBuffer;
    cpr::Texture mScreenMaskTexture;
    cpr::FrameBuffer mScreenMaskFrameBuffer;
    cpr::Texture mShadowMapTexture;
    cpr::RenderBuffer mShadowDepthBuffer;
    cpr::FrameBuffer mShadowFrameBuffer;

private:
    void createScreenTargets(unsigned width, unsigned height);
    void createShadowMap(unsigned size);

    // The sizes asked for last, and whether all was made at them.
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    unsigned mShadowSize = 0;
    bool mSized = false;
    bool mShadowMade = false;
    RoomWait mScreenWait;
    RoomWait mShadowWait;
};

} // namespace vesk
