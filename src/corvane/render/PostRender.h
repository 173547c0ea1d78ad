#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"
#include "corvane/platform/resource/ShaderText.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/render/PostProgram.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

class DepthOfField;
class FrameBacking;
class PostEffect;
struct PostRenderOptions;

// Turns the HDR image a scene renderer left in its FrameBacking into the
// picture on screen: bloom, exposure and contrast, saturation, tone mapping,
// sharpening, vignette and grain (the camera's PostEffect), then the stereo
// presentation (one eye of a red/cyan or cross-eyed pair, or one eye of a
// head-mounted display through its lens distortion) and temporal
// anti-aliasing over the last four frames. Depth of field blurs the
// rendered image in place before that: a half-size prepass, one
// aperture-shaped sprite per 2 x 2 half-size pixels into a far and a near
// layer, and a composite over the sharp image. Every pass draws one quad (or
// the sprites' points) with a program from "data/shader/post"; everything
// below the full image works on 256 x 256 bloom targets or at half size.
// Programs are made on first need, the post program again only when its
// variant changes; targets follow the source's or the backing's size. A
// program that does not build leaves its pass out (see present and
// applyDepthOfField).
class PostRender : public SmartReferenceObject
{
public:
    // Side of the bloom targets.
    static constexpr uint16_t sBloomSize = 256;
    // Taps of each bloom blur pass.
    static constexpr int sBloomSamples = 64;
    // Frames merged by temporal anti-aliasing.
    static constexpr int sHistoryCount = 4;

    // The stage files of the passes: every pass's vertex stage, then the
    // fragment stage of each program.
    static constexpr const char* sVertexPath = "data/shader/post/post.vert";
    static constexpr const char* sPostPath = "data/shader/post/post.frag";
    static constexpr const char* sBloomPath = "data/shader/post/bloom.frag";
    static constexpr const char* sHeadMountedPath = "data/shader/post/stereoOculus.frag";
    static constexpr const char* sTemporalPath = "data/shader/post/txaa.frag";
    static constexpr const char* sDOFPrepassPath = "data/shader/post/dofPrepass.frag";
    static constexpr const char* sDOFCompositePath = "data/shader/post/dofComposite.frag";
    // The bokeh sprites' stages, in stage order (vertex, hull, domain,
    // geometry, fragment, compute).
    static constexpr const char* sBokehPaths[ShaderText::sStageCount] = {
        "data/shader/post/dof.vert", nullptr, nullptr, "data/shader/post/dof.geom", "data/shader/post/dof.frag",
        nullptr};
    // The variant of the post program for a tone-map mode (1: Reinhard) and
    // the sharpening and bloom switches, and the bloom program's.
    static ShaderResourceDesc postVariant(int toneMap, bool sharpen, bool bloom);
    static ShaderResourceDesc bloomVariant();

    // The depth-of-field targets' size for a W x H backing: about half,
    // rounded up and then down to even, so that sprite cells of 2 x 2 fill
    // it (the sprite grid is half of it again).
    static void dofHalfSize(unsigned width, unsigned height, unsigned& halfWidth, unsigned& halfHeight);

    PostRender();
    ~PostRender() override;
    PostRender(const PostRender&) = delete;
    PostRender& operator=(const PostRender&) = delete;

    // Blurs the backing's colour in place by the settings, from its linear
    // depth (the scene is rendered with the depth prepass). Nothing changes
    // when the settings are off, on a preview backing or one never sized,
    // when neither the settings' aperture nor the default one loaded, or
    // when a depth-of-field program does not build (tried once).
    virtual void applyDepthOfField(FrameBacking* backing, const DepthOfField& dof);

    // Runs the post chain from the options' source into their target and
    // leaves the display frame buffer current. With reuseBloom the bloom
    // image of an earlier call is used again, once one was rendered. Draws
    // nothing without a source, a rendered source image or the post
    // program; without the head-mounted program the head-mounted bit
    // presents mono, and without the temporal program the frame is presented
    // as without anti-aliasing.
    virtual void present(const PostRenderOptions& options, const PostEffect& effect, bool reuseBloom);

private:
    // The variant the post program was built for.
    struct PostKey
    {
        int toneMap = -1;
        bool sharpen = false;
        bool bloom = false;
    };

    // Brings the programs and the source-sized targets up to date.
    void alloc(const PostRenderOptions& options, const PostEffect& effect);
    // The same for depth of field: false when its programs or targets are
    // missing.
    bool allocDOF(const FrameBacking& backing, const DepthOfField& dof);
    // One quad over the rectangle (normalised device coordinates) with the
    // current program, whose corner uniforms are given.
    void drawQuad(int16_t positions, int16_t texCoords, float left, float right, float bottom, float top);
    // The image to add as bloom: the blurred source, the last one made when
    // reused, else the black texture (null when that did not load).
    const cpr::Texture* generateBloomImage(const cpr::Texture& source, const PostEffect& effect, bool reuse);
    // The head-mounted path's last pass: the intermediate image distorted
    // into the eye's half of the target rectangle.
    void oculusDistort(const PostRenderOptions& options);
    // The temporal path's last pass: the frames held merged into the target.
    void antialiasingMerge(const PostRenderOptions& options);
    // The uniforms of the post chain for the effect and a W x H source.
    void setPostParams(const PostRenderOptions& options, const PostEffect& effect, const cpr::Texture& source,
                       const cpr::Texture* bloom);
    bool bloomOn(const PostEffect& effect) const;
    // The head-mounted path and the temporal path, as this call takes them.
    bool headMountedPath(const PostRenderOptions& options) const;
    bool temporalPath(const PostRenderOptions& options) const;

    PostProgram mPost;
    PostKey mPostKey;
    PostProgram mBloom;
    PostProgram mHeadMounted;
    PostProgram mTemporal;
    PostProgram mDOFPrepass;
    PostProgram mBokeh;
    PostProgram mDOFComposite;

    cpr::Buffer mQuadBuffer;
    cpr::VertexLayout mQuadLayout;

    cpr::Texture mBloomTexture[2];
    cpr::FrameBuffer mBloomFrameBuffer[2];
    // A bloom image was rendered into the targets, so one may be reused.
    bool mBloomRendered = false;

    cpr::Texture mOculusTexture;
    cpr::FrameBuffer mOculusFrameBuffer;

    cpr::Texture mHistoryTexture[sHistoryCount];
    cpr::FrameBuffer mHistoryFrameBuffer[sHistoryCount];
    // The slot written next, and one bit per slot holding a frame.
    uint32_t mHistoryIndex = 0;
    uint32_t mHistoryValid = 0;

    // Depth of field at half size: the prepass (colour and signed blur),
    // then the far and the near sprite layers.
    enum DOFTarget { DOF_PREPASS, DOF_FAR, DOF_NEAR, DOF_TARGET_COUNT };
    cpr::Texture mDOFTexture[DOF_TARGET_COUNT];
    cpr::FrameBuffer mDOFFrameBuffer[DOF_TARGET_COUNT];
    // One vertex, and one zero index per sprite cell: the geometry stage
    // finds each point's cell from its number in the draw.
    cpr::Buffer mSpriteVertexBuffer;
    cpr::Buffer mSpriteIndexBuffer;
    cpr::VertexLayout mSpriteLayout;
    uint32_t mSpriteCount = 0;
    // The aperture used when a camera's image did not load.
    SmartReference<TextureResource> mDefaultAperture;

    SmartReference<TextureResource> mBlackTexture;
    cpr::Texture mGrainTexture;

    cpr::DepthStencilState mNoDepthState;
    cpr::BlendState mRedOnlyState;
    cpr::BlendState mCyanOnlyState;
    cpr::BlendState mAdditiveState;
    // source + destination x source alpha: the composite's alpha is the
    // share of the sharp image kept.
    cpr::BlendState mKeepSharpState;
};

} // namespace vesk
