#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/RoomWait.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

class DepthOfField;
class FrameBacking;
class PostQuad;

// Depth of field over a backing's colour, in place: a half-size prepass
// (colour and signed blur from the linear depth), one aperture-shaped sprite
// per 2 x 2 half-size pixels into a far and a near layer, and a composite
// over the sharp image. Programs are built on first need and tried once;
// targets and sprites follow the backing's size. Owned by the post renderer,
// whose quad it draws with.
class DepthOfFieldRender
{
public:
    enum Program { PROGRAM_PREPASS, PROGRAM_BOKEH, PROGRAM_COMPOSITE, PROGRAM_COUNT };
    static const ShaderProgramDesc sPrograms[PROGRAM_COUNT];

    // The targets' size for a W x H backing: about half, rounded up and
    // then down to even, so that sprite cells of 2 x 2 fill it (the sprite
    // grid is half of it again).
    static void halfSize(unsigned width, unsigned height, unsigned& halfWidth, unsigned& halfHeight);

    explicit DepthOfFieldRender(const PostQuad& quad);
    DepthOfFieldRender(const DepthOfFieldRender&) = delete;
    DepthOfFieldRender& operator=(const DepthOfFieldRender&) = delete;

    // As PostRender::applyDepthOfField.
    void apply(FrameBacking* backing, const DepthOfField& dof);

private:
    // Brings the programs, targets and sprites up to date: false when any
    // is missing. Targets the device refused (memory) are asked for again
    // once there is room.
    bool alloc(const FrameBacking& backing);
    // The targets and sprites of W x H half size.
    bool makeTargets(unsigned width, unsigned height);
    // The steps of apply, with no depth test and the blend state apply
    // sets: the half-size colour and signed blur; the far and the near
    // sprite layers (additive); the layers over the backing's colour
    // (keeping the sharp image's share). focus: the focus distance and the
    // near and far blur.
    void renderPrepass(const FrameBacking& backing, const float focus[3]) const;
    void renderSprites(const FrameBacking& backing, const DepthOfField& dof, const cpr::Texture& aperture,
                       float bokehSize) const;
    void renderComposite(const FrameBacking& backing, const float focus[3], float bokehSize) const;

    const PostQuad& mQuad;
    ShaderProgram mPrograms[PROGRAM_COUNT];
    // The prepass (colour and signed blur), then the far and the near
    // sprite layers.
    enum Target { TARGET_PREPASS, TARGET_FAR, TARGET_NEAR, TARGET_COUNT };
    cpr::Texture mTextures[TARGET_COUNT];
    cpr::FrameBuffer mFrameBuffers[TARGET_COUNT];
    // One vertex, and one zero index per sprite cell: the geometry stage
    // finds each point's cell from its number in the draw.
    cpr::Buffer mSpriteVertexBuffer;
    cpr::Buffer mSpriteIndexBuffer;
    cpr::VertexLayout mSpriteLayout;
    uint32_t mSpriteCount = 0;
    // The size the targets were last asked for at.
    unsigned mWantedWidth = 0;
    unsigned mWantedHeight = 0;
    RoomWait mWait;
    // The aperture used when a camera's image did not load.
    SmartReference<TextureResource> mDefaultAperture;

    cpr::DepthStencilState mNoDepthState;
    cpr::BlendState mAdditiveState;
    // source + destination x source alpha: the composite's alpha is the
    // share of the sharp image kept.
    cpr::BlendState mKeepSharpState;
};

} // namespace vesk
