#include "corvane/render/SceneRender.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "corvane/material/core/MaterialTopology.h"
#include "corvane/material/frame/Light.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/Frustum.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/render/LightCamera.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

const char* const sWhitePath = "data/texture/white.tga";
const char* const sNoisePath = "data/texture/rotationNoise.tga";
const char* const sFullScreenVertex = "data/shader/mat/other/fullscreen.vert";
const char* const sShadowVertex = "data/shader/mat/other/shadow.vert";

// The shadow mask programs' uniforms, shared by all three variants.
#define CORVANE_SHADOW_MASK_PARAMS                                                                                  \
    {                                                                                                               \
        "tDepth", "tShadowMap", "tRotationNoise", "tGel", "uShadowMatrix", "uShadowTextureMatrix", "uUnproject",    \
            "uLightSize", "uVignette", "uRotationNoiseScaleBias", "uGelTile", "uShadowMapSize",                     \
            "uModelViewProjection", "uFrustumCorners"                                                               \
    }

// Position (x, y, z) and texture coordinate (u, v) of a triangle that
// covers the screen.
const float sFullScreenVertices[] = {
    -1.0f, -1.0f, 0.5f, 0.0f, 0.0f, 3.0f, -1.0f, 0.5f, 2.0f, 0.0f, -1.0f, 3.0f, 0.5f, 0.0f, 2.0f,
};
constexpr uint32_t sFullScreenVertexCount = 3;

// The twelve triangles of a frustum's hull, as indices into its eight
// corners (near bottom-left, bottom-right, top-right, top-left, then the
// same on the far plane).
const float sLightVolumeVertices[] = {
    0, 4, 3, 3, 4, 7, 2, 5, 1, 2, 6, 5, 0, 1, 4, 4, 1, 5, 2, 3, 7, 7, 6, 2, 0, 2, 1, 0, 3, 2, 4, 6, 7, 4, 5, 6,
};

// The programs that share each vertex buffer, the one the layout is made
// against first.
const SceneRender::Program sFullScreenPrograms[] = {
    SceneRender::PROGRAM_OCCLUSION,          SceneRender::PROGRAM_DEPTH_REDUCE,
    SceneRender::PROGRAM_REFLECTION_MASK_BLUR, SceneRender::PROGRAM_REFLECTION_GATHER,
    SceneRender::PROGRAM_REFLECTION_COMPOSITE,
};
const SceneRender::Program sLightVolumePrograms[] = {
    SceneRender::PROGRAM_SHADOW_MASK,
    SceneRender::PROGRAM_AREA_SHADOW_MASK,
    SceneRender::PROGRAM_LIGHT_MASK,
    SceneRender::PROGRAM_CONTACT_SHADOW,
};

cpr::RasterStateDesc rasterDesc(bool cull, float offset, float slope, uint8_t winding, uint8_t fill)
{
    cpr::RasterStateDesc desc;
    desc.cullBackFaces = cull;
    desc.depthOffset = offset;
    desc.depthSlopeOffset = slope;
    desc.polyWinding = winding;
    desc.fillMode = fill;
    return desc;
}

const cpr::RasterStateDesc sRasterDescs[SceneRender::RASTER_COUNT] = {
    rasterDesc(false, 0.0f, 0.0f, cpr::WINDING_CCW, cpr::FILL_SOLID),
    rasterDesc(true, -1.0f, -0.1f, cpr::WINDING_CCW, cpr::FILL_SOLID),
    rasterDesc(false, -1.0f, -0.1f, cpr::WINDING_CCW, cpr::FILL_SOLID),
    rasterDesc(true, 0.0f, 0.0f, cpr::WINDING_CW, cpr::FILL_SOLID),
    rasterDesc(true, 0.0f, 0.0f, cpr::WINDING_CCW, cpr::FILL_WIREFRAME),
};

cpr::DepthStencilStateDesc depthDesc(bool test, uint8_t function)
{
    cpr::DepthStencilStateDesc desc;
    desc.depthTest = test;
    desc.depthWrite = false;
    desc.depthTestFunc = function;
    return desc;
}

const cpr::DepthStencilStateDesc sDepthDescs[SceneRender::DEPTH_COUNT] = {
    depthDesc(true, cpr::COMPARE_LESS),
    depthDesc(false, cpr::COMPARE_LESS),
    depthDesc(true, cpr::COMPARE_GREATER_EQUAL),
};

cpr::BlendStateDesc blendDesc(uint8_t srcColor, uint8_t dstColor, uint8_t srcAlpha, uint8_t dstAlpha)
{
    cpr::BlendStateDesc desc;
    desc.blendEnable = true;
    desc.srcColor = srcColor;
    desc.dstColor = dstColor;
    desc.srcAlpha = srcAlpha;
    desc.dstAlpha = dstAlpha;
    return desc;
}

const cpr::BlendStateDesc sBlendDescs[SceneRender::BLEND_COUNT] = {
    blendDesc(cpr::BLEND_ONE, cpr::BLEND_ONE, cpr::BLEND_ONE, cpr::BLEND_ONE),
    blendDesc(cpr::BLEND_SRC_ALPHA, cpr::BLEND_INV_SRC_ALPHA, cpr::BLEND_ONE, cpr::BLEND_INV_SRC_ALPHA),
    blendDesc(cpr::BLEND_ZERO, cpr::BLEND_SRC_COLOR, cpr::BLEND_ZERO, cpr::BLEND_SRC_ALPHA),
};

// The selection highlight: a faint layer that shows through occluders and
// a bright one where the mesh is visible, fading out after a change.
constexpr float sHighlightDuration = 1.5f;
struct HighlightLayer
{
    SceneRender::DepthStateKind depth;
    float color[3];
    float alpha;
};
const HighlightLayer sHighlightLayers[] = {
    {SceneRender::DEPTH_OFF, {0.275f, 0.5f, 0.175f}, 0.07f},
    {SceneRender::DEPTH_TEST_ONLY, {0.55f, 1.0f, 0.35f}, 0.75f},
};

// Overlays are drawn this many depth-bias steps towards the eye, so they win
// the depth test against the surfaces they lie on.
constexpr float sOverlayDepthBias = -2.0f;

// The full-screen programs' parameters, in the lookup order of their rows.
enum { REDUCE_INPUT, REDUCE_BLOCK_SIZE, REDUCE_SAMPLE_SCALE_BIAS };
enum { FILTER_SOURCE, FILTER_DEPTH, FILTER_SOURCE_SIZE };
enum { GATHER_COORD, GATHER_MASK, GATHER_SCREEN_COLOR };
enum {
    OCCLUSION_DEPTH,
    OCCLUSION_NORMAL,
    OCCLUSION_NOISE,
    OCCLUSION_KERNEL,
    OCCLUSION_UNPROJECT,
    OCCLUSION_NOISE_SCALE_BIAS,
    OCCLUSION_STRENGTH
};

constexpr int sOcclusionTaps = 16;
// The occlusion kernel's spiral turns twice over its taps: 720 degrees.
constexpr float sOcclusionSpiral = 720.0f * MathUtil::sDegreesToRadians;

// One texel of the reduced depth summarises a block of the linear depth:
// the view's size over the reduced size, at least a pixel, so a view
// smaller than the target still summarises real pixels. The sample offsets
// step one pixel from the block's first, floor(size / 2) before its centre.
void depthReduceParams(const cpr::Texture& depth, float blockSize[2], float scaleBias[4])
{
    const unsigned size[2] = {depth.getDesc().width, depth.getDesc().height};
    for (int axis = 0; axis < 2; ++axis) {
        const unsigned block = std::max(1u, size[axis] / FrameBacking::sReducedDepthSize);
        blockSize[axis] = float(block);
        scaleBias[axis] = 1.0f / float(size[axis]);
        scaleBias[2 + axis] = -float(block / 2) / float(size[axis]);
    }
}

// One pixel of a texture in texture coordinates.
void pixelSize(const cpr::Texture& texture, float out[2])
{
    out[0] = 1.0f / float(texture.getDesc().width);
    out[1] = 1.0f / float(texture.getDesc().height);
}

const cpr::Texture* textureOf(const SmartReference<TextureResource>& resource)
{
    return resource ? &resource->getTexture() : nullptr;
}

void setWireColor(SceneRenderState& state, const float color[3], float alpha)
{
    for (int i = 0; i < 3; ++i)
        state.mWireColor[i] = color[i];
    state.mWireColor[3] = alpha;
}

} // namespace

const SceneRender::ProgramDesc SceneRender::sPrograms[PROGRAM_COUNT] = {
    {sFullScreenVertex,
     "data/shader/mat/other/depthReduce.frag",
     {},
     {"tInput", "uBlockSize", "uSampleScaleBias"}},
    {sFullScreenVertex,
     "data/shader/mat/other/reflectionMaskBlur.frag",
     {},
     {"tBlurSource", "tDepthSource", "uSourceSize"}},
    {sFullScreenVertex,
     "data/shader/mat/other/reflectionGather.frag",
     {},
     {"tReflectionCoord", "tReflectionMask", "tScreenColor"}},
    {sFullScreenVertex,
     "data/shader/mat/other/reflectionComposite.frag",
     {},
     {"tBlurSource", "tDepthSource", "uSourceSize"}},
    {sFullScreenVertex,
     "data/shader/mat/other/occlusion.frag",
     {"SAMPLE_COUNT 16"},
     {"tDepth", "tNormal", "tNoise", "uKernel", "uUnproject", "uNoiseScaleBias", "uStrength"}},
    {sShadowVertex, "data/shader/mat/other/shadow.frag", {"SHADOWS"}, CORVANE_SHADOW_MASK_PARAMS},
    {sShadowVertex, "data/shader/mat/other/shadow.frag", {"SHADOWS", "AREA_SHADOWS"}, CORVANE_SHADOW_MASK_PARAMS},
    {sShadowVertex, "data/shader/mat/other/shadow.frag", {}, CORVANE_SHADOW_MASK_PARAMS},
    {sShadowVertex,
     "data/shader/mat/other/shadowLocal.frag",
     {},
     {"uFrustumCorners", "uModelViewProjection", "uUnproject", "uLightPosition", "uProjectionMatrix",
      "uShadowMatrix", "tDepth", "tNormal"}},
};

#undef CORVANE_SHADOW_MASK_PARAMS

namespace {

// The shadow mask programs' uniforms, in the order of their lookup.
enum ShadowMaskParam {
    MASK_DEPTH,
    MASK_SHADOW_MAP,
    MASK_ROTATION_NOISE,
    MASK_GEL,
    MASK_SHADOW_MATRIX,
    MASK_SHADOW_TEXTURE_MATRIX,
    MASK_UNPROJECT,
    MASK_LIGHT_SIZE,
    MASK_VIGNETTE,
    MASK_ROTATION_NOISE_SCALE_BIAS,
    MASK_GEL_TILE,
    MASK_SHADOW_MAP_SIZE,
    MASK_VIEW_PROJECTION,
    MASK_FRUSTUM_CORNERS,
};

// The contact shadow program's uniforms, in the order of their lookup.
enum ContactParam {
    CONTACT_FRUSTUM_CORNERS,
    CONTACT_VIEW_PROJECTION,
    CONTACT_UNPROJECT,
    CONTACT_LIGHT_POSITION,
    CONTACT_PROJECTION,
    CONTACT_SHADOW_MATRIX,
    CONTACT_DEPTH,
    CONTACT_NORMAL,
};

constexpr uint32_t sLightVolumeVertexCount = 36;
constexpr uint32_t sFrustumCornerCount = 8;

} // namespace

SceneRender::SceneRender(bool preview) : mBacking(preview)
{
    createStates();
    cpr::TextureDesc white;
    mWhiteTexture = TextureResource::create(sWhitePath, white, 0);
    cpr::TextureDesc noise;
    noise.sampler.minifyFilter = cpr::FILTER_POINT;
    noise.sampler.magnifyFilter = cpr::FILTER_POINT;
    mNoiseTexture = TextureResource::create(sNoisePath, noise, 0);
    createPrograms();
    createVertexData();
}

SceneRender::~SceneRender() = default;

void SceneRender::createStates()
{
    for (int kind = 0; kind < RASTER_COUNT; ++kind)
        mRasterStates[kind].create(sRasterDescs[kind]);
    for (int kind = 0; kind < DEPTH_COUNT; ++kind)
        mDepthStates[kind].create(sDepthDescs[kind]);
    for (int kind = 0; kind < BLEND_COUNT; ++kind)
        mBlendStates[kind].create(sBlendDescs[kind]);
}

void SceneRender::createPrograms()
{
    for (int program = 0; program < PROGRAM_COUNT; ++program) {
        const ProgramDesc& row = sPrograms[program];
        ShaderResourceDesc variant;
        for (const char* define : row.defines)
            if (define)
                variant.defines.emplace_back(define, "");
        int16_t* params = mProgramParams[program];
        uint32_t count = 0;
        while (count < sMaxProgramParams && row.params[count])
            ++count;
        std::fill(params, params + sMaxProgramParams, int16_t(-1));
        mPrograms[program] = ShaderResource::create(row.vertex, row.fragment, variant);
        if (mPrograms[program])
            mPrograms[program]->getShader().getParameters(row.params, params, count);
    }
}

void SceneRender::createVertexData()
{
    const struct {
        cpr::Buffer& buffer;
        cpr::VertexLayout& layout;
        const float* vertices;
        uint32_t size;
        const Program* programs;
        size_t programCount;
        // Formats of attributes 0 and 1 (COUNT for none).
        uint8_t formats[2];
    } streams[] = {
        {mFullScreenBuffer, mFullScreenLayout, sFullScreenVertices, sizeof(sFullScreenVertices),
         sFullScreenPrograms, std::size(sFullScreenPrograms), {cpr::VERTEX_FORMAT_FLOAT3, cpr::VERTEX_FORMAT_FLOAT2}},
        {mLightVolumeBuffer, mLightVolumeLayout, sLightVolumeVertices, sizeof(sLightVolumeVertices),
         sLightVolumePrograms, std::size(sLightVolumePrograms), {cpr::VERTEX_FORMAT_FLOAT1, cpr::VERTEX_FORMAT_COUNT}},
    };
    for (const auto& stream : streams) {
        cpr::BufferDesc buffer;
        buffer.data = stream.vertices;
        buffer.size = stream.size;
        stream.buffer.create(buffer);
        const Program* first = std::find_if(stream.programs, stream.programs + stream.programCount,
                                            [this](Program program) { return bool(mPrograms[program]); });
        if (first == stream.programs + stream.programCount)
            continue;
        cpr::VertexLayoutDesc layout;
        for (uint32_t attribute = 0; attribute < 2; ++attribute)
            if (stream.formats[attribute] != cpr::VERTEX_FORMAT_COUNT)
                layout.add(attribute, stream.formats[attribute], 0);
        layout.computeStrides();
        stream.layout.create(layout, &mPrograms[*first]->getShader(), &stream.buffer);
    }
}

const cpr::Texture* SceneRender::getWhiteTexture() const
{
    return textureOf(mWhiteTexture);
}

const cpr::Texture* SceneRender::getNoiseTexture() const
{
    return textureOf(mNoiseTexture);
}

void SceneRender::render(const SceneRenderOptions& options, const Scene& scene)
{
    const View& view = options.mView;
    const unsigned shadowMapSize = options.mHighResShadows ? sHighResShadowMapSize : sShadowMapSize;
    if (!mBacking.resize(view.mWidth, view.mHeight, shadowMapSize))
        return;
    pushCamera(options, 0.0f, true);
    const FrameBackingTargets targets = mBacking.getTargets();
    SceneRenderState state{};
    state.mOptions = &options;
    state.mFrameBacking = &targets;
    state.mNoiseTexture = getNoiseTexture();
    state.mRefractiveIndex = options.mRefractiveIndex;
    if (needsPrepass(options, scene)) {
        state.mPrepassDone = true;
        renderDepthNormal(options, scene, state);
    }
    renderReflections(options, scene, state);
    renderOcclusion(options, state);

    const vect& clear = options.mClearColor;
    cpr::Render::setFrameBuffer(&mBacking.mSceneFrameBuffer);
    cpr::Render::setClearColor(clear.x, clear.y, clear.z, clear.w);
    cpr::Render::clear(state.mPrepassDone ? cpr::CLEAR_COLOR
                                          : cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH | cpr::CLEAR_STENCIL);
    // The backdrop is the sky object's own, even while the object is
    // hidden; a default sky that could not be read has none.
    if (scene.mSky && options.mDrawSky && scene.mSky->mSkyBox)
        scene.mSky->mSkyBox->drawBackground(scene.mSky->getRenderSettings());

    renderSkyBoxLighting(options, scene, state);
    compositeReflections(options, state);
    renderDynamicLighting(options, scene, state);
    renderWireframe(options, scene, state);

    popCamera();
    cpr::Render::setFrameBuffer(nullptr);
    state.mSkyLight = nullptr;
}

void SceneRender::renderUI(const SceneRenderOptions& options, const Scene& scene, float scale)
{
    if (mBacking.mSceneFrameBuffer.getWidth() == 0)
        return;
    pushCamera(options, 0.0f, false);
    cpr::Render::setFrameBuffer(&mBacking.mSceneFrameBuffer);
    mUIGuideRender.draw(options.mView, &scene, scale);
    cpr::Render::setFrameBuffer(nullptr);
    popCamera();
}

void SceneRender::renderUIOverlay(const SceneRenderOptions& options, const Scene& scene)
{
    pushCamera(options, 0.0f, false);
    scene.mTransformHandle.draw(options.mView);
    popCamera();
}

void SceneRender::renderWatermark(const WatermarkRenderOptions& options)
{
    mWatermarkRender.draw(options);
}

void SceneRender::pushCamera(const SceneRenderOptions& options, float depthBias, bool jitter) const
{
    options.mView.pushProjectionMatrix(depthBias, jitter);
    options.mView.pushViewMatrix();
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::postmultiply(cpr::Mat::getTop(), options.mExtraWorldMatrix.m);
    cpr::Mat::markDirty();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
}

void SceneRender::popCamera()
{
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::pop();
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::pop();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
}

bool SceneRender::needsPrepass(const SceneRenderOptions& options, const Scene& scene) const
{
    if (mBacking.mPreview)
        return false;
    for (const Light* light : scene.mLights)
        if (light->mGel || light->mCastShadows || light->mType == Light::LIGHT_SPOT)
            return true;
    if (options.mOcclusion || options.mLocalReflections || options.mNeedsDepth)
        return true;
    return !scene.mActiveSky && !scene.mLights.empty();
}

void SceneRender::renderDepthNormal(const SceneRenderOptions& options, const Scene& scene,
                                    SceneRenderState& state) const
{
    cpr::Render::setFrameBuffer(&mBacking.mGeometryFrameBuffer);
    cpr::Render::setClearColor(sBackgroundDepth, sBackgroundDepth, sBackgroundDepth, 0.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH | cpr::CLEAR_STENCIL);
    renderMeshes(PASS_DEPTH_NORMAL, sortScene(options, scene), state, &mRasterStates[RASTER_NO_CULL]);
}

void SceneRender::renderReflections(const SceneRenderOptions& options, const Scene& scene,
                                     SceneRenderState& state) const
{
    state.mReflectionTexture = getWhiteTexture();
    if (!options.mLocalReflections || mBacking.mPreview)
        return;
    reduceDepth();
    cpr::Render::setFrameBuffer(&mBacking.mReflectionFrameBuffer);
    cpr::Render::pushRasterState(&mRasterStates[RASTER_OFFSET]);
    cpr::Render::pushDepthStencilState(&mDepthStates[DEPTH_TEST_ONLY]);
    cpr::Render::setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR);
    renderMeshes(PASS_REFLECTION, sortScene(options, scene), state, &mRasterStates[RASTER_OFFSET_NO_CULL]);
    cpr::Render::popDepthStencilState();
    cpr::Render::popRasterState();
    // Without the blur its target holds nothing: the sky stays whole.
    if (blurReflectionMask())
        state.mReflectionTexture = &mBacking.mReflectionBlurTexture;
    cpr::Render::setFrameBuffer(&mBacking.mSceneFrameBuffer);
}

void SceneRender::reduceDepth() const
{
    cpr::Render::setFrameBuffer(&mBacking.mReducedDepthFrameBuffer);
    const int16_t* params = beginFullScreen(PROGRAM_DEPTH_REDUCE);
    if (!params)
        return;
    float blockSize[2], scaleBias[4];
    depthReduceParams(mBacking.mLinearDepthTexture, blockSize, scaleBias);
    cpr::Render::setParamTex(params[REDUCE_INPUT], &mBacking.mLinearDepthTexture);
    cpr::Render::setParam2f(params[REDUCE_BLOCK_SIZE], blockSize);
    cpr::Render::setParam4f(params[REDUCE_SAMPLE_SCALE_BIAS], scaleBias);
    drawFullScreen();
}

bool SceneRender::blurReflectionMask() const
{
    cpr::Render::setFrameBuffer(&mBacking.mReflectionBlurFrameBuffer);
    const int16_t* params = beginFullScreen(PROGRAM_REFLECTION_MASK_BLUR);
    if (!params)
        return false;
    float sourceSize[2];
    pixelSize(mBacking.mReflectionMaskTexture, sourceSize);
    cpr::Render::setParamTex(params[FILTER_SOURCE], &mBacking.mReflectionMaskTexture);
    cpr::Render::setParamTex(params[FILTER_DEPTH], &mBacking.mLinearDepthTexture);
    cpr::Render::setParam2f(params[FILTER_SOURCE_SIZE], sourceSize);
    drawFullScreen();
    return true;
}

void SceneRender::renderOcclusion(const SceneRenderOptions& options, SceneRenderState& state) const
{
    state.mMaskTexture = getWhiteTexture();
    if (!options.mOcclusion || !(options.mOcclusionStrength > 0.0f) || mBacking.mPreview)
        return;
    cpr::Render::setFrameBuffer(&mBacking.mScreenMaskFrameBuffer);
    const int16_t* params = beginFullScreen(PROGRAM_OCCLUSION);
    if (!params)
        return;
    cpr::Render::setParamTex(params[OCCLUSION_DEPTH], &mBacking.mLinearDepthTexture);
    cpr::Render::setParamTex(params[OCCLUSION_NORMAL], &mBacking.mNormalTexture);
    const cpr::Texture* noise = getNoiseTexture();
    cpr::Render::setParamTex(params[OCCLUSION_NOISE], noise);

    // Texture coordinates to view xy per unit of view z, from the jittered
    // projection; a target stored upside down counts y from the top.
    const float* p = cpr::Mat::getProjection();
    const bool flip = cpr::Render::getContext()->renderTargetFlipY;
    const float unproject[4] = {-2.0f / p[0], (flip ? 2.0f : -2.0f) / p[5], (1.0f - p[8]) / p[0],
                                ((flip ? -1.0f : 1.0f) - p[9]) / p[5]};
    cpr::Render::setParam4f(params[OCCLUSION_UNPROJECT], unproject);

    float noiseScaleBias[4];
    options.mView.computeTiledNoise(noise ? noise->getDesc().width : 1u, noise ? noise->getDesc().height : 1u,
                                    noiseScaleBias);
    cpr::Render::setParam4f(params[OCCLUSION_NOISE_SCALE_BIAS], noiseScaleBias);
    cpr::Render::setParam1f(params[OCCLUSION_STRENGTH], options.mOcclusionStrength);

    float kernel[sOcclusionTaps * 4] = {};
    for (int tap = 0; tap < sOcclusionTaps; ++tap) {
        const float angle = float(tap) * sOcclusionSpiral / float(sOcclusionTaps);
        const float radius = options.mOcclusionSize * float(tap + 1) / float(sOcclusionTaps);
        kernel[tap * 4] = radius * std::cos(angle);
        kernel[tap * 4 + 1] = radius * std::sin(angle);
    }
    cpr::Render::setParam4f(params[OCCLUSION_KERNEL], kernel, sOcclusionTaps);
    drawFullScreen();
    state.mMaskTexture = &mBacking.mScreenMaskTexture;
}

void SceneRender::renderSkyBoxLighting(const SceneRenderOptions& options, const Scene& scene,
                                       SceneRenderState& state) const
{
    if (!scene.mActiveSky)
        return;
    state.mSkyLight = scene.mActiveSky;
    // After a prepass the depth is there: test against it, drawn a little
    // towards the eye so the surfaces that wrote it pass.
    const bool prepass = state.mPrepassDone;
    if (prepass) {
        cpr::Render::pushDepthStencilState(&mDepthStates[DEPTH_TEST_ONLY]);
        cpr::Render::pushRasterState(&mRasterStates[RASTER_OFFSET]);
    }
    renderMeshes(PASS_IMAGE_LIGHT, sortScene(options, scene), state,
                 &mRasterStates[prepass ? RASTER_OFFSET_NO_CULL : RASTER_NO_CULL]);
    if (prepass) {
        cpr::Render::popRasterState();
        cpr::Render::popDepthStencilState();
    }
}

void SceneRender::renderDynamicLighting(const SceneRenderOptions& options, const Scene& scene,
                                        SceneRenderState& state) const
{
    for (const Light* light : scene.mLights) {
        // A degenerate light has no finite projection, and its shading
        // would add nothing or non-finite values.
        if (!LightCamera::reachesAnything(*light))
            continue;
        mReceivers.clear();
        renderShadow(light, scene, state, mReceivers);
        if (mReceivers.empty())
            continue;
        sortMeshes(options.mView, mReceivers, mReceivers);
        cpr::Render::pushBlendState(&mBlendStates[BLEND_ADDITIVE]);
        cpr::Render::pushRasterState(&mRasterStates[RASTER_OFFSET]);
        cpr::Render::pushDepthStencilState(&mDepthStates[DEPTH_TEST_ONLY]);
        state.mLight = light;
        renderMeshes(PASS_DIRECT_LIGHT, mReceivers, state, &mRasterStates[RASTER_OFFSET_NO_CULL]);
        state.mLight = nullptr;
        cpr::Render::popDepthStencilState();
        cpr::Render::popRasterState();
        cpr::Render::popBlendState();
    }
}

void SceneRender::renderShadow(const Light* light, const Scene& scene, SceneRenderState& state,
                               std::vector<const MeshRenderable*>& receivers) const
{
    const int faces = LightCamera::getFaceCount(*light);
    // A point light's faces cover every direction; outside a spot's or a
    // directional light's frustum nothing is lit.
    const float maskClear = light->mType == Light::LIGHT_POINT ? 1.0f : 0.0f;
    // A preview backing has neither shadow map nor mask.
    const bool masked =
        !mBacking.mPreview && (light->mGel || light->mCastShadows || light->mType == Light::LIGHT_SPOT);
    int masks = 0;
    LightCamera camera;
    for (int face = 0; face < faces; ++face) {
        if (!camera.setFace(*light, face, scene.mRenderables))
            continue;
        camera.push();
        const Frustum frustum(cpr::Mat::getViewProjection());
        const matrix projection(cpr::Mat::getProjection());
        mCasters.clear();
        bool visible = false;
        for (const MeshRenderable* mesh : scene.mRenderables) {
            if (LightCamera::isOutside(frustum, mesh->mWorldBounds))
                continue;
            visible = true;
            if (mesh->mCastShadows)
                mCasters.push_back(mesh);
            receivers.push_back(mesh);
        }
        float corners[4 * sFrustumCornerCount];
        const bool mask = masked && visible && frustum.getCornerPoints(corners);
        if (mask) {
            // Cleared even without casters: what another light, face or
            // frame left in the map must not shadow this face.
            const float far = LightCamera::sClearScale * camera.mFar;
            cpr::Render::setFrameBuffer(&mBacking.mShadowFrameBuffer);
            cpr::Render::setClearColor(far, far, far, 0.0f);
            cpr::Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH | cpr::CLEAR_STENCIL);
            const cpr::RasterState* reversed = &mRasterStates[RASTER_REVERSED];
            cpr::Render::pushRasterState(reversed);
            renderMeshes(PASS_SHADOW_MAP, mCasters, state, reversed);
            cpr::Render::popRasterState();
        }
        popCamera();
        if (mask)
            renderMask(*light, camera, projection, corners, masks++ == 0, maskClear, state);
    }
    // A mesh inside several faces is lit once.
    if (faces > 1) {
        std::sort(receivers.begin(), receivers.end());
        receivers.erase(std::unique(receivers.begin(), receivers.end()), receivers.end());
    }
    state.mMaskTexture = masks > 0 ? &mBacking.mScreenMaskTexture : getWhiteTexture();
    cpr::Render::setFrameBuffer(&mBacking.mSceneFrameBuffer);
}

void SceneRender::renderMask(const Light& light, const LightCamera& camera, const matrix& projection,
                             const float* corners, bool first, float clear, const SceneRenderState& state) const
{
    const bool flipY = cpr::Render::getContext()->renderTargetFlipY;
    // Camera view space to light view space, to the light's clip space and
    // to shadow map coordinates (0 to 1 on every axis).
    const matrix shadow = camera.mView.mul44(matrix(cpr::Mat::getInverseView()));
    const matrix lightClip = projection.mul44(shadow);
    matrix bias;
    bias[0] = bias[10] = bias[12] = bias[13] = bias[14] = 0.5f;
    bias[5] = flipY ? -0.5f : 0.5f;
    const matrix shadowTexture = bias.mul44(lightClip);
    const float* p = cpr::Mat::getProjection();
    const float unproject[4] = {-1.0f / p[0], -1.0f / p[5], -p[8] / p[0], -p[9] / p[5]};
    const float* viewProjection = cpr::Mat::getViewProjection();

    cpr::Render::setFrameBuffer(&mBacking.mScreenMaskFrameBuffer);
    if (first) {
        cpr::Render::setClearColor(clear, clear, clear, clear);
        cpr::Render::clear(cpr::CLEAR_COLOR);
    }
    cpr::Render::pushDepthStencilState(&mDepthStates[DEPTH_BEHIND]);
    cpr::Render::setVertexLayout(&mLightVolumeLayout);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    const Program program =
        light.mCastShadows ? (light.mSize > 0.0f ? PROGRAM_AREA_SHADOW_MASK : PROGRAM_SHADOW_MASK) : PROGRAM_LIGHT_MASK;
    if (mPrograms[program]) {
        const int16_t* params = mProgramParams[program];
        const bool spot = light.mType == Light::LIGHT_SPOT;
        const float vignette[3] = {spot ? 2.0f * light.mSpotVignette : 0.0f, spot ? light.mSpotVignette : 0.0f,
                                   spot ? light.mSpotSharpness : 1.0f};
        const cpr::Texture* noise = getNoiseTexture();
        float noiseScaleBias[4];
        state.mOptions->mView.computeTiledNoise(noise ? noise->getDesc().width : 1, noise ? noise->getDesc().height : 1,
                                                noiseScaleBias);
        const float t = light.mGelTiling;
        const float gelTile[4] = {t, flipY ? -t : t, 0.0f, flipY ? t : 0.0f};
        const cpr::TextureDesc& map = mBacking.mShadowMapTexture.getDesc();
        const float mapSize[2] = {float(map.width), float(map.height)};
        cpr::Render::setShader(&mPrograms[program]->getShader());
        cpr::Render::setParamTex(params[MASK_DEPTH], &mBacking.mLinearDepthTexture);
        cpr::Render::setParamTex(params[MASK_SHADOW_MAP], &mBacking.mShadowMapTexture);
        cpr::Render::setParamTex(params[MASK_ROTATION_NOISE], noise);
        cpr::Render::setParamTex(params[MASK_GEL], light.mGel ? &light.mGel->getTexture() : getWhiteTexture());
        cpr::Render::setParam44f(params[MASK_SHADOW_MATRIX], shadow.m);
        cpr::Render::setParam44f(params[MASK_SHADOW_TEXTURE_MATRIX], shadowTexture.m);
        cpr::Render::setParam4f(params[MASK_UNPROJECT], unproject);
        cpr::Render::setParam1f(params[MASK_LIGHT_SIZE], 0.5f * light.mSize);
        cpr::Render::setParam3f(params[MASK_VIGNETTE], vignette);
        cpr::Render::setParam4f(params[MASK_ROTATION_NOISE_SCALE_BIAS], noiseScaleBias);
        cpr::Render::setParam4f(params[MASK_GEL_TILE], gelTile);
        cpr::Render::setParam2f(params[MASK_SHADOW_MAP_SIZE], mapSize);
        cpr::Render::setParam44f(params[MASK_VIEW_PROJECTION], viewProjection);
        cpr::Render::setParam4f(params[MASK_FRUSTUM_CORNERS], corners, sFrustumCornerCount);
        cpr::Render::draw(sLightVolumeVertexCount);
    }
    if (light.mContactRefinement && light.mCastShadows && mPrograms[PROGRAM_CONTACT_SHADOW]) {
        const int16_t* params = mProgramParams[PROGRAM_CONTACT_SHADOW];
        // Towards the light (w 0) or the light's position (w 1), in view space.
        const vect lightPosition =
            matrix(cpr::Mat::getView()) * light.mWorldMatrix.getColumn(light.mType == Light::LIGHT_DIRECTIONAL ? 2 : 3);
        cpr::Render::pushBlendState(&mBlendStates[BLEND_MULTIPLY]);
        cpr::Render::setShader(&mPrograms[PROGRAM_CONTACT_SHADOW]->getShader());
        cpr::Render::setParam4f(params[CONTACT_FRUSTUM_CORNERS], corners, sFrustumCornerCount);
        cpr::Render::setParam44f(params[CONTACT_VIEW_PROJECTION], viewProjection);
        cpr::Render::setParam4f(params[CONTACT_UNPROJECT], unproject);
        cpr::Render::setParam4f(params[CONTACT_LIGHT_POSITION], &lightPosition.x);
        cpr::Render::setParam44f(params[CONTACT_PROJECTION], p);
        cpr::Render::setParam44f(params[CONTACT_SHADOW_MATRIX], lightClip.m);
        cpr::Render::setParamTex(params[CONTACT_DEPTH], &mBacking.mLinearDepthTexture);
        cpr::Render::setParamTex(params[CONTACT_NORMAL], &mBacking.mNormalTexture);
        cpr::Render::draw(sLightVolumeVertexCount);
        cpr::Render::popBlendState();
    }
    cpr::Render::popDepthStencilState();
}

void SceneRender::compositeReflections(const SceneRenderOptions& options, SceneRenderState& state) const
{
    // Only after this frame's reflection pass and blur.
    if (!options.mLocalReflections || state.mReflectionTexture != &mBacking.mReflectionBlurTexture)
        return;
    if (gatherReflections())
        addGatheredReflections();
}

bool SceneRender::gatherReflections() const
{
    cpr::Render::setFrameBuffer(&mBacking.mReflectionGatherFrameBuffer);
    const int16_t* params = beginFullScreen(PROGRAM_REFLECTION_GATHER);
    if (!params)
        return false;
    cpr::Render::setParamTex(params[GATHER_COORD], &mBacking.mReflectionCoordTexture);
    cpr::Render::setParamTex(params[GATHER_MASK], &mBacking.mReflectionMaskTexture);
    cpr::Render::setParamTex(params[GATHER_SCREEN_COLOR], &mBacking.mSceneColorTexture);
    drawFullScreen();
    return true;
}

void SceneRender::addGatheredReflections() const
{
    cpr::Render::setFrameBuffer(&mBacking.mSceneFrameBuffer);
    const int16_t* params = beginFullScreen(PROGRAM_REFLECTION_COMPOSITE);
    if (!params)
        return;
    float sourceSize[2];
    pixelSize(mBacking.mReflectionGatherTexture, sourceSize);
    cpr::Render::setParamTex(params[FILTER_DEPTH], &mBacking.mLinearDepthTexture);
    cpr::Render::setParamTex(params[FILTER_SOURCE], &mBacking.mReflectionGatherTexture);
    cpr::Render::setParam2f(params[FILTER_SOURCE_SIZE], sourceSize);
    cpr::Render::pushBlendState(&mBlendStates[BLEND_ADDITIVE]);
    cpr::Render::pushDepthStencilState(&mDepthStates[DEPTH_OFF]);
    drawFullScreen();
    cpr::Render::popDepthStencilState();
    cpr::Render::popBlendState();
}

void SceneRender::renderWireframe(const SceneRenderOptions& options, const Scene& scene,
                                  SceneRenderState& state) const
{
    if (options.mWireframe) {
        pushCamera(options, sOverlayDepthBias, true);
        const vect& color = options.mWireColor;
        const float rgb[3] = {color.x, color.y, color.z};
        setWireColor(state, rgb, color.w);
        cpr::Render::pushBlendState(&mBlendStates[BLEND_ALPHA]);
        cpr::Render::pushDepthStencilState(&mDepthStates[DEPTH_TEST_ONLY]);
        renderMeshesWire(scene.mRenderables, state);
        cpr::Render::popDepthStencilState();
        cpr::Render::popBlendState();
        popCamera();
    }
    if (!options.mSelectionHighlight || scene.mSelectedRenderables.empty())
        return;
    const float t = float(AppClock::Current - scene.mSelectionTime);
    if (!(t >= 0.0f && t < sHighlightDuration))
        return;
    const float fade = std::pow(1.0f - t / sHighlightDuration, 4.0f);
    pushCamera(options, sOverlayDepthBias, true);
    cpr::Render::pushBlendState(&mBlendStates[BLEND_ALPHA]);
    for (const HighlightLayer& layer : sHighlightLayers) {
        cpr::Render::pushDepthStencilState(&mDepthStates[layer.depth]);
        setWireColor(state, layer.color, layer.alpha * fade);
        renderMeshesWire(scene.mSelectedRenderables, state);
        cpr::Render::popDepthStencilState();
    }
    cpr::Render::popBlendState();
    popCamera();
}

const std::vector<const MeshRenderable*>& SceneRender::sortScene(const SceneRenderOptions& options,
                                                                 const Scene& scene) const
{
    sortMeshes(options.mView, scene.mRenderables, mSorted);
    return mSorted;
}

void SceneRender::sortMeshes(const View& view, const std::vector<const MeshRenderable*>& in,
                             std::vector<const MeshRenderable*>& out) const
{
    const vect axis = view.mTransform.getColumn(2);
    const vect direction(-axis.x, -axis.y, -axis.z);
    mSortables.clear();
    for (const MeshRenderable* mesh : in) {
        float low = 0.0f, high = 0.0f;
        mesh->mWorldBounds.getExtents(direction, low, high);
        const bool noPrepass = !mesh->mMaterial || !mesh->mMaterial->usesPass(PASS_DEPTH_NORMAL);
        mSortables.push_back({mesh, low, noPrepass});
    }
    std::stable_sort(mSortables.begin(), mSortables.end(), [](const MeshSortable& a, const MeshSortable& b) {
        if (a.mNoPrepass != b.mNoPrepass)
            return b.mNoPrepass;
        return a.mNoPrepass ? a.mKey > b.mKey : a.mKey < b.mKey;
    });
    out.clear();
    for (const MeshSortable& sortable : mSortables)
        out.push_back(sortable.mRenderable);
}

bool SceneRender::beginMesh(MaterialPass pass, const MeshRenderable& mesh, SceneRenderState& state) const
{
    // A mesh object whose mesh failed to read, or one without a material,
    // is still listed; it has nothing to draw.
    if (!mesh.mMaterial || !mesh.mMeshBuffer)
        return false;
    state.mObjectBounds = mesh.mLocalBounds;
    state.mTangentMethod = mesh.mTangentMethod;
    cpr::Mat::push();
    float* top = cpr::Mat::getTop();
    cpr::Mat::multiplySIMD(top, mesh.mWorldMatrix.m, top);
    cpr::Mat::markDirty();
    if (mesh.mMaterial->bind(pass, state))
        return true;
    cpr::Mat::pop();
    return false;
}

const int16_t* SceneRender::beginFullScreen(Program program) const
{
    if (!mPrograms[program])
        return nullptr;
    cpr::Render::setShader(&mPrograms[program]->getShader());
    return mProgramParams[program];
}

void SceneRender::drawFullScreen() const
{
    cpr::Render::setVertexLayout(&mFullScreenLayout);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    cpr::Render::draw(sFullScreenVertexCount);
}

void SceneRender::renderMeshes(MaterialPass pass, const std::vector<const MeshRenderable*>& meshes,
                               SceneRenderState& state, const cpr::RasterState* doubleSided) const
{
    for (const MeshRenderable* mesh : meshes) {
        if (!beginMesh(pass, *mesh, state))
            continue;
        const int topology = mesh->mMaterial->getTopology();
        if (!mesh->mCullBackFaces)
            cpr::Render::pushRasterState(doubleSided);
        mesh->mMeshBuffer->bind(topology);
        mesh->mMeshBuffer->draw(topology);
        if (!mesh->mCullBackFaces)
            cpr::Render::popRasterState();
        mesh->mMaterial->unbind(pass);
        cpr::Mat::pop();
    }
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
}

void SceneRender::renderMeshesWire(const std::vector<const MeshRenderable*>& meshes, SceneRenderState& state) const
{
    bool wireFill = false;
    for (const MeshRenderable* mesh : meshes) {
        if (!beginMesh(PASS_WIREFRAME, *mesh, state))
            continue;
        const int topology = mesh->mMaterial->getTopology();
        const MeshBuffer& buffer = *mesh->mMeshBuffer;
        if (topology == TOPOLOGY_PATCHES) {
            if (!wireFill)
                cpr::Render::pushRasterState(&mRasterStates[RASTER_WIRE_FILL]);
            wireFill = true;
            buffer.bind(topology);
            buffer.draw(topology);
        } else {
            if (wireFill)
                cpr::Render::popRasterState();
            wireFill = false;
            cpr::Render::setPrimitiveType(cpr::PRIMITIVE_LINES);
            cpr::Render::setVertexLayout(&buffer.mWireframeLayout);
            buffer.drawWireframe();
        }
        mesh->mMaterial->unbind(PASS_WIREFRAME);
        cpr::Mat::pop();
    }
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    if (wireFill)
        cpr::Render::popRasterState();
}

} // namespace vesk
