#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/resource/RoomWait.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/render/DepthOfFieldRender.h"
#include "corvane/render/PostQuad.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Texture.h"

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
// anti-aliasing over the last four frames. Depth of field (its own unit,
// drawing with this renderer's quad) blurs the rendered image in place
// before that. Every pass draws one quad with a program from
// "data/shader/post"; everything below the full image works on 256 x 256
// bloom targets. Programs are made on first need, the post program again
// only when its variant changes; targets follow the source's size, and a
// target or texture that memory refused is asked for again at its next
// need. A program that does not build leaves its pass out (see present and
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

    // The programs, built from their rows; the post program in the
    // variant of the effect's switches.
    enum Program { PROGRAM_POST, PROGRAM_BLOOM, PROGRAM_HEAD_MOUNTED, PROGRAM_TEMPORAL, PROGRAM_COUNT };
    static const ShaderProgramDesc sPrograms[PROGRAM_COUNT];
    // Tone-map modes the post program has a variant for (0: none, 1:
    // Reinhard).
    static constexpr int sToneMapCount = 2;
    // The variant of the post program for a tone-map mode (1: Reinhard) and
    // the sharpening and bloom switches, and the bloom program's.
    static ShaderResourceDesc postVariant(int toneMap, bool sharpen, bool bloom);
    static ShaderResourceDesc bloomVariant();

    // The depth-of-field targets' size for a W x H backing (see
    // DepthOfFieldRender::halfSize).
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
    // Bloom by the effect's colour, with its program built; on, when its
    // targets are made too.
    bool bloomAsked(const PostEffect& effect) const;
    bool bloomOn(const PostEffect& effect) const;
    // The bloom targets when asked for and the grain pattern, made at first
    // need and, refused for memory, asked for again once there is room.
    void makeEffectTargets(const PostEffect& effect);
    // The head-mounted path and the temporal path, as this call takes them.
    bool headMountedPath(const PostRenderOptions& options) const;
    bool temporalPath(const PostRenderOptions& options) const;
    // Every history frame made at the source's size: a frame merges its
    // history only then, as storage never drawn into would darken it.
    bool historyWhole(const cpr::Texture& source) const;
    // The history frames at the source's size; those refused for memory
    // are asked for again once there is room, all at once.
    void makeHistory(const cpr::Texture& source);

    ShaderProgram mPost;
    PostKey mPostKey;
    ShaderProgram mBloom;
    ShaderProgram mHeadMounted;
    ShaderProgram mTemporal;

    PostQuad mQuad;
    DepthOfFieldRender mDepthOfField;

    cpr::Texture mBloomTexture[2];
    cpr::FrameBuffer mBloomFrameBuffer[2];
    // A bloom image was rendered into the targets, so one may be reused.
    bool mBloomRendered = false;
    RoomWait mBloomWait;

    cpr::Texture mOculusTexture;
    cpr::FrameBuffer mOculusFrameBuffer;

    cpr::Texture mHistoryTexture[sHistoryCount];
    cpr::FrameBuffer mHistoryFrameBuffer[sHistoryCount];
    // The slot written next, and one bit per slot holding a frame.
    uint32_t mHistoryIndex = 0;
    uint32_t mHistoryValid = 0;
    // The size the history was last asked for at.
    unsigned mHistoryWidth = 0;
    unsigned mHistoryHeight = 0;
    RoomWait mHistoryWait;

    SmartReference<TextureResource> mBlackTexture;
    cpr::Texture mGrainTexture;
    RoomWait mGrainWait;

    cpr::DepthStencilState mNoDepthState;
    cpr::BlendState mRedOnlyState;
    cpr::BlendState mCyanOnlyState;
};

} // namespace vesk
