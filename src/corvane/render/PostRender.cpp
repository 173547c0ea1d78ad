/*
 * Turns the scene colour texture into the presented picture with one post program that applies
 * exposure and contrast, saturation, sharpening, bloom, vignette and grain. present drives a
 * frame. alloc builds programs and targets when first needed, with RoomWait retrying refused
 * memory. generateBloomImage blurs the source in two passes. The post program then draws into the
 * caller's target, an intermediate head-mounted image or a history slot, and oculusDistort or
 * antialiasingMerge draws that into the target. The post key, bloom image, mBloomRendered and the
 * history ring persist across frames; depth of field borrows the quad.
 */
#include "corvane/render/PostRender.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "corvane/render/FrameBacking.h"
#include "corvane/render/GrainPattern.h"
#include "corvane/render/OculusInfo.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/scene/view/DepthOfField.h"
#include "corvane/scene/view/PostEffect.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// Given to the post program as its bloom input when bloom is off.
constexpr const char* sBlackPath = "data/texture/black.tga";

// Uniforms of each program, in lookup order.
enum PostParam {
    POST_INPUT,
    POST_BLOOM,
    POST_POSITIONS,
    POST_TEXCOORDS,
    POST_SCALE,
    POST_BIAS,
    POST_SATURATION,
    POST_SHARPNESS,
    POST_SHARPEN_KERNEL,
    POST_BLOOM_COLOR,
    POST_VIGNETTE_ASPECT,
    POST_VIGNETTE,
    POST_GRAIN,
    POST_GRAIN_COORD,
    POST_GRAIN_SCALE_BIAS,
    POST_PARAM_COUNT
};
// Same order as PostParam, whose values index the looked-up parameters.
constexpr const char* sPostParams[] = {
    "tInput",          "tBloom",    "uPositions", "uTexCoords",    "uScale",      "uBias",
    "uSaturation",     "uSharpness", "uSharpenKernel", "uBloomColor", "uVignetteAspect", "uVignette",
    "tGrain",          "uGrainCoord", "uGrainScaleBias",
};

enum BloomParam { BLOOM_INPUT, BLOOM_POSITIONS, BLOOM_TEXCOORDS, BLOOM_KERNEL, BLOOM_PARAM_COUNT };
constexpr const char* sBloomParams[] = {"tInput", "uPositions", "uTexCoords", "uKernel"};

enum HeadMountedParam {
    HMD_POSITIONS,
    HMD_TEXCOORDS,
    HMD_IMAGE,
    HMD_LENS_CENTER,
    HMD_SCREEN_CENTER,
    HMD_SCALE,
    HMD_SCALE_IN,
    HMD_WARP,
    HMD_CHROMATIC_ABERRATION,
    HMD_PARAM_COUNT
};
constexpr const char* sHeadMountedParams[] = {"uPositions", "uTexCoords", "tImage",       "LensCenter",  "ScreenCenter",
                                              "Scale",      "ScaleIn",    "HmdWarpParam", "ChromAbParam"};

// TAA_INPUT0 to TAA_INPUT0 + 3 are tInput0 to tInput3, and uWeights follows them.
enum TemporalParam { TAA_POSITIONS, TAA_TEXCOORDS, TAA_INPUT0, TAA_WEIGHTS = TAA_INPUT0 + 4, TAA_PARAM_COUNT };
constexpr const char* sTemporalParams[] = {"uPositions", "uTexCoords", "tInput0", "tInput1",
                                           "tInput2",    "tInput3",    "uWeights"};
static_assert(TAA_WEIGHTS - TAA_INPUT0 == PostRender::sHistoryCount, "one input per history slot");

// The colour's rgb scaled by its w, so w acts as an intensity: (0.5, 1, 1, 2) gives (1, 2, 2).
void scaledRGB(const vect& color, float* out)
{
    out[0] = color.x * color.w;
    out[1] = color.y * color.w;
    out[2] = color.z * color.w;
}

// A target of the source's description in 8-bit sRGB: what the eye image
// and the history frames are stored as.
cpr::TextureDesc presentedDesc(const cpr::Texture& source)
{
    cpr::TextureDesc desc = source.getDesc();
    desc.format = cpr::PIXEL_FORMAT_BGRA8;
    desc.sRGB = true;
    desc.renderTarget = true;
    desc.mipLevels = 1;
    desc.sampler.wrap[0] = cpr::WRAP_CLAMP;
    desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    return desc;
}

// A square of sBloomSize whatever the source's size, in the frame's colour format.
cpr::TextureDesc bloomDesc()
{
    cpr::TextureDesc desc;
    desc.width = PostRender::sBloomSize;
    desc.height = PostRender::sBloomSize;
    desc.format = FrameBacking::getColorFormat();
    desc.renderTarget = true;
    desc.sampler.wrap[0] = cpr::WRAP_CLAMP;
    desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    return desc;
}

// A texture not yet made counts as a different size, so it gets made.
bool sameSize(const cpr::Texture& texture, const cpr::Texture& source)
{
    return texture.valid(false) && texture.getDesc().width == source.getDesc().width &&
        texture.getDesc().height == source.getDesc().height;
}

// A target made whole at the source's size.
bool madeAtSize(const cpr::Texture& texture, const cpr::FrameBuffer& frameBuffer, const cpr::Texture& source)
{
    // A frame buffer width of zero marks one that was not made.
    return sameSize(texture, source) && frameBuffer.getWidth() > 0;
}

} // namespace

// Indexed by the PROGRAM_ constants; every program uses the quad's vertex stage, and only bloom
// has a variant.
const ShaderProgramDesc PostRender::sPrograms[PROGRAM_COUNT] = {
    ShaderProgramDesc::make<POST_PARAM_COUNT>(PostQuad::sVertexPath, "data/shader/post/post.frag", sPostParams),
    ShaderProgramDesc::make<BLOOM_PARAM_COUNT>(PostQuad::sVertexPath, "data/shader/post/bloom.frag", sBloomParams,
                                               PostRender::bloomVariant),
    ShaderProgramDesc::make<HMD_PARAM_COUNT>(PostQuad::sVertexPath, "data/shader/post/stereoOculus.frag",
                                             sHeadMountedParams),
    ShaderProgramDesc::make<TAA_PARAM_COUNT>(PostQuad::sVertexPath, "data/shader/post/txaa.frag", sTemporalParams),
};

// The depth of field renderer draws with this renderer's quad.
PostRender::PostRender() : mDepthOfField(mQuad)
{
    cpr::DepthStencilStateDesc noDepth;
    noDepth.depthTest = false;
    noDepth.depthWrite = false;
    mNoDepthState.create(noDepth);
    cpr::BlendStateDesc mask;
    // The anaglyph masks 0x1 and 0xE share no bit, so the second eye's draw leaves what the first
    // eye wrote.
    mask.writeMask = 0x1;
    mRedOnlyState.create(mask);
    mask.writeMask = 0xE;
    mCyanOnlyState.create(mask);
    // The post program for the defaults, which the quad's layout is made
    // against.
    alloc(PostRenderOptions(), PostEffect());
    mBlackTexture = TextureResource::create(sBlackPath, cpr::TextureDesc(), 0);
}

void PostRender::dofHalfSize(unsigned width, unsigned height, unsigned& halfWidth, unsigned& halfHeight)
{
    DepthOfFieldRender::halfSize(width, height, halfWidth, halfHeight);
}

PostRender::~PostRender() = default;

// Tone mapping 1 picks the Reinhard subroutine and other values pick none; sharpening and bloom
// are defines. For example (1, true, false) gives toneReinhard with SHARPEN.
ShaderResourceDesc PostRender::postVariant(int toneMap, bool sharpen, bool bloom)
{
    ShaderResourceDesc desc;
    if (toneMap == 1)
        desc.subroutines.emplace_back("toneReinhard");
    if (sharpen)
        desc.defines.emplace_back("SHARPEN", "");
    if (bloom)
        desc.defines.emplace_back("BLOOM", "");
    return desc;
}

ShaderResourceDesc PostRender::bloomVariant()
{
    ShaderResourceDesc desc;
    // The shader's sample count equals the number of kernel entries generateBloomImage uploads.
    desc.defines.emplace_back("BLOOM_SAMPLES", std::to_string(sBloomSamples).c_str());
    return desc;
}

// Needs the bloom program and a colour with positive intensity and a positive channel: (0, 0, 0,
// 1) or (1, 0, 0, 0) asks for no bloom.
bool PostRender::bloomAsked(const PostEffect& effect) const
{
    const vect& color = effect.mBloomColor;
    return mBloom.valid() && color.w > 0.0f && (color.x > 0.0f || color.y > 0.0f || color.z > 0.0f);
}

bool PostRender::bloomOn(const PostEffect& effect) const
{
    // Also needs both bloom targets made.
    return bloomAsked(effect) && mBloomFrameBuffer[0].getWidth() > 0 && mBloomFrameBuffer[1].getWidth() > 0;
}

void PostRender::makeEffectTargets(const PostEffect& effect)
{
    // Targets are asked for only when wanted and missing; new storage is unwritten, hence
    // mBloomRendered is set false.
    if (bloomAsked(effect) && !bloomOn(effect))
        mBloomWait.ask([this] {
            for (int i = 0; i < 2; ++i)
                FrameBacking::remakeTarget(mBloomTexture[i], mBloomFrameBuffer[i], bloomDesc());
            mBloomRendered = false;
            return mBloomFrameBuffer[0].getWidth() > 0 && mBloomFrameBuffer[1].getWidth() > 0;
        });
    // The grain pattern is made once, as an R8 texture of GrainPattern::sSize squared.
    if (!mGrainTexture.valid(false))
        mGrainWait.ask([this] {
            cpr::TextureDesc grainDesc;
            grainDesc.width = GrainPattern::sSize;
            grainDesc.height = GrainPattern::sSize;
            grainDesc.format = cpr::PIXEL_FORMAT_R8;
            return mGrainTexture.create(grainDesc, GrainPattern::generate().data());
        });
}

bool PostRender::headMountedPath(const PostRenderOptions& options) const
{
    // Any missing piece sends the frame down the plain path straight into the target.
    return (options.mFlags & PostRenderOptions::FLAG_HEAD_MOUNTED) && options.mOculusInfo && mHeadMounted.valid() &&
        mOculusFrameBuffer.getWidth() > 0;
}

bool PostRender::temporalPath(const PostRenderOptions& options) const
{
    // Two eyes presented in turn would share one history, and an eye of a
    // pair would be merged over the whole rectangle: a pair goes without.
    const uint32_t pair = PostRenderOptions::FLAG_ANAGLYPH | PostRenderOptions::FLAG_CROSS_EYED;
    // The history frames must also exist at the source's size.
    return options.mTemporalAA && !(options.mFlags & pair) && !headMountedPath(options) && mTemporal.valid() &&
        historyWhole(options.mSource->mSceneColorTexture);
}

bool PostRender::historyWhole(const cpr::Texture& source) const
{
    for (int i = 0; i < sHistoryCount; ++i)
        if (!madeAtSize(mHistoryTexture[i], mHistoryFrameBuffer[i], source))
            return false;
    return true;
}

void PostRender::makeHistory(const cpr::Texture& source)
{
    const cpr::TextureDesc& size = source.getDesc();
    // A new source size restarts the wait, so the new history is asked for afresh.
    if (size.width != mHistoryWidth || size.height != mHistoryHeight) {
        mHistoryWidth = size.width;
        mHistoryHeight = size.height;
        mHistoryWait.reset();
    }
    if (historyWhole(source))
        return;
    mHistoryWait.ask([this, &source] {
        for (int i = 0; i < sHistoryCount; ++i)
            if (!madeAtSize(mHistoryTexture[i], mHistoryFrameBuffer[i], source))
                FrameBacking::remakeTarget(mHistoryTexture[i], mHistoryFrameBuffer[i], presentedDesc(source));
        // Fresh storage holds no frame, so none is counted in the merge.
        mHistoryValid = 0;
        return historyWhole(source);
    });
}

// Builds each program at most once, checked by tried(). Targets are made before the post key is
// computed because key.bloom depends on the bloom targets existing: a refused bloom target yields
// a post variant without BLOOM.
void PostRender::alloc(const PostRenderOptions& options, const PostEffect& effect)
{
    if (!mBloom.tried())
        mBloom.build(sPrograms[PROGRAM_BLOOM]);
    makeEffectTargets(effect);

    PostKey key;
    key.toneMap = effect.mToneMap;
    key.sharpen = effect.mSharpen > 0.0f;
    key.bloom = bloomOn(effect);
    // The post program is rebuilt only when tone mapping, sharpening or bloom changes.
    if (key.toneMap != mPostKey.toneMap || key.sharpen != mPostKey.sharpen || key.bloom != mPostKey.bloom) {
        mPost.build(sPrograms[PROGRAM_POST], postVariant(key.toneMap, key.sharpen, key.bloom));
        mPostKey = key;
    }
    // attach does nothing once the quad's layout exists, so only the first valid post program
    // shapes it.
    if (mPost.valid())
        mQuad.attach(mPost.getShader());

    // The constructor's call has no source and stops here.
    if (!options.mSource)
        return;
    const cpr::Texture& source = options.mSource->mSceneColorTexture;
    if ((options.mFlags & PostRenderOptions::FLAG_HEAD_MOUNTED) && !mHeadMounted.tried())
        mHeadMounted.build(sPrograms[PROGRAM_HEAD_MOUNTED]);
    // The head-mounted image is remade whenever its size differs from the source's.
    if ((options.mFlags & PostRenderOptions::FLAG_HEAD_MOUNTED) && mHeadMounted.valid() &&
        !sameSize(mOculusTexture, source))
        FrameBacking::remakeTarget(mOculusTexture, mOculusFrameBuffer, presentedDesc(source));
    if (options.mTemporalAA && !mTemporal.tried())
        mTemporal.build(sPrograms[PROGRAM_TEMPORAL]);
    if (options.mTemporalAA && mTemporal.valid())
        makeHistory(source);
}

// With reuse and a blur already drawn, the last blur is returned untouched. With bloom off, the
// black texture is returned, or null when it did not load.
const cpr::Texture* PostRender::generateBloomImage(const cpr::Texture& source, const PostEffect& effect, bool reuse)
{
    // Reusing before anything was rendered would show storage never written.
    if (reuse && mBloomRendered)
        return &mBloomTexture[1];
    if (!bloomOn(effect))
        return mBlackTexture ? &mBlackTexture->getTexture() : nullptr;

    // A Gaussian over +-4 standard deviations spanning +-bloomSize.
    float kernel[sBloomSamples * 4];
    float weightSum = 0.0f;
    for (int i = 0; i < sBloomSamples; ++i) {
        // x runs from -1 to 1; with 5 samples it is -1, -0.5, 0, 0.5 and 1. The edge sample weighs
        // exp(-8), about 0.00034, of the centre's weight, and the division by sqrt(2 pi) cancels
        // in the normalisation.
        const float x = 2.0f * i / (sBloomSamples - 1) - 1.0f;
        const float w = std::exp(-0.5f * (4.0f * x) * (4.0f * x)) / 2.5066283f;
        float* entry = kernel + 4 * i;
        // Each entry is x offset, y offset, weight and an unused zero; pass 0 offsets only across.
        entry[0] = x * effect.mBloomSize;
        entry[1] = 0.0f;
        entry[2] = w;
        entry[3] = 0.0f;
        weightSum += w;
    }
    // Weights summing to 1 keep the blurred image as bright as its input.
    for (int i = 0; i < sBloomSamples; ++i)
        kernel[4 * i + 2] /= weightSum;

    // Pass 0 blurs the source across into bloom target 0; pass 1 blurs that upward into target 1.
    const cpr::Texture* inputs[2] = {&source, &mBloomTexture[0]};
    // For a 1920x1080 source the aspect is 1.778, so an across offset of 0.01 becomes 0.0178
    // upward.
    const float aspect = float(source.getDesc().width) / float(source.getDesc().height);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            // As many pixels up as across.
            for (int i = 0; i < sBloomSamples; ++i) {
                kernel[4 * i + 1] = kernel[4 * i] * aspect;
                kernel[4 * i] = 0.0f;
            }
        }
        cpr::Render::setFrameBuffer(&mBloomFrameBuffer[pass]);
        mBloom.bind();
        cpr::Render::setParamTex(mBloom.param(BLOOM_INPUT), inputs[pass]);
        cpr::Render::setParam4f(mBloom.param(BLOOM_KERNEL), kernel, sBloomSamples);
        mQuad.draw(mBloom.param(BLOOM_POSITIONS), mBloom.param(BLOOM_TEXCOORDS), -1.0f, 1.0f, -1.0f, 1.0f);
    }
    mBloomRendered = true;
    return &mBloomTexture[1];
}

void PostRender::setPostParams(const PostRenderOptions& options, const PostEffect& effect, const cpr::Texture& source,
                               const cpr::Texture* bloom)
{
    const float width = source.getDesc().width, height = source.getDesc().height;
    cpr::Render::setParamTex(mPost.param(POST_INPUT), &source);
    cpr::Render::setParamTex(mPost.param(POST_BLOOM), bloom);

    float bloomColor[3];
    scaledRGB(effect.mBloomColor, bloomColor);
    cpr::Render::setParam3f(mPost.param(POST_BLOOM_COLOR), bloomColor);

    // colour x scale + bias = E x (K x colour + (1 - K) x P): exposed, with
    // contrast K about the centre P.
    float exposure[3], contrast[3], centre[3], scale[3], bias[3];
    scaledRGB(effect.mBrightness, exposure);
    scaledRGB(effect.mContrast, contrast);
    scaledRGB(effect.mBias, centre);
    for (int i = 0; i < 3; ++i) {
        // Exposure 1, contrast 1.2 and centre 0.5 give scale 1.2 and bias -0.1, so 0.5 stays 0.5
        // and 1 becomes 1.1.
        scale[i] = exposure[i] * contrast[i];
        bias[i] = centre[i] * (1.0f - contrast[i]) * exposure[i];
    }
    cpr::Render::setParam3f(mPost.param(POST_SCALE), scale);
    cpr::Render::setParam3f(mPost.param(POST_BIAS), bias);

    float saturation[3];
    scaledRGB(effect.mSaturation, saturation);
    cpr::Render::setParam3f(mPost.param(POST_SATURATION), saturation);

    // The strength, a quarter of it and the limit; the kernel steps one source texel in x and in
    // y.
    const float sharpness[3] = {effect.mSharpen, effect.mSharpen * 0.25f, effect.mSharpenLimit};
    const float sharpenKernel[4] = {1.0f / width, 0.0f, 0.0f, 1.0f / height};
    cpr::Render::setParam3f(mPost.param(POST_SHARPNESS), sharpness);
    cpr::Render::setParam4f(mPost.param(POST_SHARPEN_KERNEL), sharpenKernel);

    const float longer = std::max(width, height);
    // Both sides divided by the longer side, then their halves: 1920x1080 gives (1, 0.5625, 0.5,
    // 0.28125).
    const float aspect[4] = {width / longer, height / longer, 0.5f * width / longer, 0.5f * height / longer};
    const vect& v = effect.mVignette;
    // Per channel the value is 2 w (1 - c), so a vignette of (0.25, 0.5, 1, 1) gives 1.5, 1 and 0,
    // with the curve fourth.
    const float vignette[4] = {2.0f * v.w * (1.0f - v.x), 2.0f * v.w * (1.0f - v.y), 2.0f * v.w * (1.0f - v.z),
                               effect.mVignetteCurve};
    cpr::Render::setParam4f(mPost.param(POST_VIGNETTE_ASPECT), aspect);
    cpr::Render::setParam4f(mPost.param(POST_VIGNETTE), vignette);

    // One grain texel per pixel of the picture, shifted by (1 - sharpness) / 2
    // texel so that a softer grain blends neighbouring texels. A tile's
    // pixel centre (x + 1/2) / width lands on the picture's x l + c + 1/2.
    const float grainSize = GrainPattern::sSize;
    // Sharpness 1 shifts by nothing; sharpness 0 shifts by half a texel.
    const float shift = 0.5f * (1.0f - effect.mGrainSharpness) / grainSize;
    // A grid of 0 counts as 1; tile 3 of a 2 by 2 grid is cell (1, 1).
    const float grid = float(std::max(options.mTileGrid, 1u));
    const float cell[2] = {float(options.mTileIndex % uint32_t(grid)), float(options.mTileIndex / uint32_t(grid))};
    // A tile covers width x grid picture pixels. With grid 1 the offset is just the shift, and
    // cell 1 of grid 2 adds 0.5 / sSize across.
    const float grainCoord[4] = {width * grid / grainSize, height * grid / grainSize,
                                 shift + (cell[0] + 0.5f - 0.5f * grid) / grainSize,
                                 shift + (cell[1] + 0.5f - 0.5f * grid) / grainSize};
    // A grain value v becomes 2 g v - g, so 0 gives -g and 1 gives g.
    const float grainScaleBias[2] = {2.0f * effect.mGrain, -effect.mGrain};
    cpr::Render::setParamTex(mPost.param(POST_GRAIN), &mGrainTexture);
    cpr::Render::setParam4f(mPost.param(POST_GRAIN_COORD), grainCoord);
    cpr::Render::setParam2f(mPost.param(POST_GRAIN_SCALE_BIAS), grainScaleBias);
}

void PostRender::present(const PostRenderOptions& options, const PostEffect& effect, bool reuseBloom)
{
    // Without a valid source nothing is done, not even a frame buffer change.
    if (!options.mSource || !options.mSource->mSceneColorTexture.valid(false))
        return;
    const cpr::Texture& source = options.mSource->mSceneColorTexture;
    alloc(options, effect);
    // The default frame buffer is set, as after a finished present.
    if (!mPost.valid() || !mQuad.ready()) {
        cpr::Render::setFrameBuffer(nullptr);
        return;
    }
    // Depth is off for every pass until it is popped at the end.
    cpr::Render::pushDepthStencilState(&mNoDepthState);
    // Bloom sets its own frame buffers, so it runs before the destination is set.
    const cpr::Texture* bloom = generateBloomImage(source, effect, reuseBloom);

    const bool headMounted = headMountedPath(options);
    const bool temporal = temporalPath(options);
    // The post image goes to the head-mounted image, else to the current history slot, else to the
    // caller's target.
    const cpr::FrameBuffer* destination = headMounted ? &mOculusFrameBuffer
        : temporal                                     ? &mHistoryFrameBuffer[mHistoryIndex]
                                                       : options.mTarget;
    cpr::Render::setFrameBuffer(destination);
    mPost.bind();
    setPostParams(options, effect, source, bloom);

    float rect[4];
    std::copy(options.mRect, options.mRect + 4, rect);
    const cpr::BlendState* mask = nullptr;
    // An intermediate image is drawn whole; the caller's rectangle applies in the second pass.
    if (headMounted || temporal) {
        std::copy(PostQuad::sFullRect, PostQuad::sFullRect + 4, rect);
    } else if (options.mFlags & PostRenderOptions::FLAG_CROSS_EYED) {
        // The left eye's image goes right, the right eye's left.
        const float middle = rect[0] + 0.5f * (rect[1] - rect[0]);
        // For rect (-1, 1) the middle is 0: the left eye draws over (0, 1) and the right over (-1,
        // 0); with no eye flag the quad covers the whole rectangle.
        if (options.mFlags & PostRenderOptions::FLAG_LEFT_EYE)
            rect[0] = middle;
        else if (options.mFlags & PostRenderOptions::FLAG_RIGHT_EYE)
            rect[1] = middle;
    } else if (options.mFlags & PostRenderOptions::FLAG_ANAGLYPH) {
        if (options.mFlags & PostRenderOptions::FLAG_LEFT_EYE)
            mask = &mRedOnlyState;
        else if (options.mFlags & PostRenderOptions::FLAG_RIGHT_EYE)
            mask = &mCyanOnlyState;
    }
    // The mask is pushed and popped around this draw only.
    if (mask)
        cpr::Render::pushBlendState(mask);
    mQuad.draw(mPost.param(POST_POSITIONS), mPost.param(POST_TEXCOORDS), rect[0], rect[1], rect[2], rect[3]);
    if (mask)
        cpr::Render::popBlendState();

    if (headMounted)
        oculusDistort(options);
    // A frame without the merge clears the history, so a later merge never averages frames from
    // before the break.
    if (temporal)
        antialiasingMerge(options);
    else
        mHistoryValid = 0;
    cpr::Render::popDepthStencilState();
    cpr::Render::setFrameBuffer(nullptr);
}

void PostRender::oculusDistort(const PostRenderOptions& options)
{
    // Unlike cross-eyed, the left eye lands in the left half of the rectangle; each eye's lens
    // parameters come from OculusInfo.
    const bool right = (options.mFlags & PostRenderOptions::FLAG_RIGHT_EYE) != 0;
    const OculusInfo::EyeParams& eye = options.mOculusInfo->mEye[right ? 1 : 0];
    cpr::Render::setFrameBuffer(options.mTarget);
    mHeadMounted.bind();
    cpr::Render::setParamTex(mHeadMounted.param(HMD_IMAGE), &mOculusTexture);
    cpr::Render::setParam2f(mHeadMounted.param(HMD_LENS_CENTER), eye.LensCenter);
    cpr::Render::setParam2f(mHeadMounted.param(HMD_SCREEN_CENTER), eye.ScreenCenter);
    cpr::Render::setParam2f(mHeadMounted.param(HMD_SCALE), eye.Scale);
    cpr::Render::setParam2f(mHeadMounted.param(HMD_SCALE_IN), eye.ScaleIn);
    cpr::Render::setParam4f(mHeadMounted.param(HMD_WARP), eye.HmdWarpParam);
    cpr::Render::setParam4f(mHeadMounted.param(HMD_CHROMATIC_ABERRATION), eye.ChromAbParam);
    float left = options.mRect[0], rightEdge = options.mRect[1];
    const float middle = left + 0.5f * (rightEdge - left);
    if (right)
        left = middle;
    else
        rightEdge = middle;
    mQuad.draw(mHeadMounted.param(HMD_POSITIONS), mHeadMounted.param(HMD_TEXCOORDS), left, rightEdge, options.mRect[2],
             options.mRect[3]);
}

void PostRender::antialiasingMerge(const PostRenderOptions& options)
{
    cpr::Render::setFrameBuffer(options.mTarget);
    mTemporal.bind();
    // The slot just drawn becomes valid, and the weights are shared equally among the valid slots.
    mHistoryValid |= 1u << mHistoryIndex;
    int count = 0;
    for (int slot = 0; slot < sHistoryCount; ++slot)
        count += (mHistoryValid >> slot) & 1;
    float weights[sHistoryCount];
    for (int i = 0; i < sHistoryCount; ++i) {
        // Input i reads slot (index + i) mod 4, so input 0 is the newest frame; right after a
        // reset only it is valid, and it weighs 1.
        const uint32_t slot = (mHistoryIndex + i) % sHistoryCount;
        cpr::Render::setParamTex(mTemporal.param(TAA_INPUT0 + i), &mHistoryTexture[slot]);
        weights[i] = ((mHistoryValid >> slot) & 1) ? 1.0f / count : 0.0f;
    }
    cpr::Render::setParam4f(mTemporal.param(TAA_WEIGHTS), weights);
    // The next frame writes the following slot, which holds the oldest frame.
    mHistoryIndex = (mHistoryIndex + 1) % sHistoryCount;
    mQuad.draw(mTemporal.param(TAA_POSITIONS), mTemporal.param(TAA_TEXCOORDS), options.mRect[0], options.mRect[1],
             options.mRect[2], options.mRect[3]);
}

void PostRender::applyDepthOfField(FrameBacking* backing, const DepthOfField& dof)
{
    mDepthOfField.apply(backing, dof);
}

} // namespace vesk
