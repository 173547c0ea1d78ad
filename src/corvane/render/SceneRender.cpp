/*
 * Renders a scene's HDR image into its FrameBacking for the post renderer, in a fixed order of
 * passes. The order is an optional depth/normal prepass, local reflections, occlusion, a clear and
 * the sky backdrop, image lighting, reflection compositing, then each light's shadow and additive
 * direct lighting, and last the wireframe and selection overlays. Passes hand textures and flags
 * to later ones through one SceneRenderState built per frame. Raster, depth and blend states are
 * made once from tables indexed by their kind. Every pushCamera or push of a state is matched by a
 * pop in reverse order before the pass returns.
 */
#include "corvane/render/SceneRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corvane/material/core/MaterialTopology.h"
#include "corvane/material/frame/Light.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/render/LightCamera.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

const char* const sWhitePath = "data/texture/white.tga";
const char* const sNoisePath = "data/texture/rotationNoise.tga";

// Fills only the culling, depth bias, winding and fill fields; the rest keep the description's
// defaults.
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

// Rows are indexed by SceneRender's raster kinds, so their order must follow that enum; the
// negative offsets move surfaces towards the eye so redrawn surfaces pass a depth test against
// themselves.
const cpr::RasterStateDesc sRasterDescs[SceneRender::RASTER_COUNT] = {
    rasterDesc(false, 0.0f, 0.0f, cpr::WINDING_CCW, cpr::FILL_SOLID),
    rasterDesc(true, -1.0f, -0.1f, cpr::WINDING_CCW, cpr::FILL_SOLID),
    rasterDesc(false, -1.0f, -0.1f, cpr::WINDING_CCW, cpr::FILL_SOLID),
    rasterDesc(true, 0.0f, 0.0f, cpr::WINDING_CW, cpr::FILL_SOLID),
    rasterDesc(true, 0.0f, 0.0f, cpr::WINDING_CCW, cpr::FILL_WIREFRAME),
};

// No state made here writes depth: passes drawn under them only test against depth already in the
// buffer, or ignore it.
cpr::DepthStencilStateDesc depthDesc(bool test, uint8_t function)
{
    cpr::DepthStencilStateDesc desc;
    desc.depthTest = test;
    desc.depthWrite = false;
    desc.depthTestFunc = function;
    return desc;
}

// Indexed by the depth kinds: test with less, no test, and test with greater-or-equal.
const cpr::DepthStencilStateDesc sDepthDescs[SceneRender::DEPTH_COUNT] = {
    depthDesc(true, cpr::COMPARE_LESS),
    depthDesc(false, cpr::COMPARE_LESS),
    depthDesc(true, cpr::COMPARE_GREATER_EQUAL),
};

// Always turns blending on; the four factors come from the caller.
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

// Indexed by the blend kinds: the first adds source to destination (used to sum lights), the
// second blends by source alpha, the third multiplies the destination by the source colour.
const cpr::BlendStateDesc sBlendDescs[SceneRender::BLEND_COUNT] = {
    blendDesc(cpr::BLEND_ONE, cpr::BLEND_ONE, cpr::BLEND_ONE, cpr::BLEND_ONE),
    blendDesc(cpr::BLEND_SRC_ALPHA, cpr::BLEND_INV_SRC_ALPHA, cpr::BLEND_ONE, cpr::BLEND_INV_SRC_ALPHA),
    blendDesc(cpr::BLEND_ZERO, cpr::BLEND_SRC_COLOR, cpr::BLEND_ZERO, cpr::BLEND_SRC_ALPHA),
};

// The selection highlight: a faint layer that shows through occluders and
// a bright one where the mesh is visible, fading out after a change.
constexpr float sHighlightDuration = 1.5f;
// Layers are drawn in array order with their own depth state, the alpha scaled by the fade in
// renderWireframe.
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

// A resource that is null yields a null texture, which callers pass on unchanged.
const cpr::Texture* textureOf(const TextureResource* resource)
{
    return resource ? &resource->getTexture() : nullptr;
}

// Point filtering in both directions, so each noise texel is read as stored rather than blended
// with its neighbours.
cpr::TextureDesc noiseDesc()
{
    cpr::TextureDesc noise;
    noise.sampler.minifyFilter = cpr::FILTER_POINT;
    noise.sampler.magnifyFilter = cpr::FILTER_POINT;
    return noise;
}

// Copies three colour channels and puts the alpha in the fourth slot of mWireColor.
void setWireColor(SceneRenderState& state, const float color[3], float alpha)
{
    for (int i = 0; i < 3; ++i)
        state.mWireColor[i] = color[i];
    state.mWireColor[3] = alpha;
}

} // namespace

SceneRender::SceneRender(bool preview)
    : mBacking(preview), mWhiteTexture(sWhitePath, cpr::TextureDesc()), mNoiseTexture(sNoisePath, noiseDesc()),
      mShadows(*this), mScreenSpace(*this)
{
    createStates();
}

SceneRender::~SceneRender() = default;

// Each state object is created once here from its table row; later passes only push and pop them.
void SceneRender::createStates()
{
    for (int kind = 0; kind < RASTER_COUNT; ++kind)
        mRasterStates[kind].create(sRasterDescs[kind]);
    for (int kind = 0; kind < DEPTH_COUNT; ++kind)
        mDepthStates[kind].create(sDepthDescs[kind]);
    for (int kind = 0; kind < BLEND_COUNT; ++kind)
        mBlendStates[kind].create(sBlendDescs[kind]);
}

ShaderResourceDesc::Define SceneRender::backgroundDepthDefine()
{
    // Enough digits that the stage's constant is the same float.
    char text[32];
    // The parentheses make the macro expand as one expression; 9 significant digits are enough for
    // a float to read back to the same value.
    std::snprintf(text, sizeof(text), "(%.9g)", double(sBackgroundDepth));
    return ShaderResourceDesc::Define("RENDER_BACKGROUND_DEPTH", text);
}

// Does nothing once the layout exists, or while no program in the array is valid, since the layout
// is created against the first valid program's shader.
void SceneRender::createVertexStream(const float* vertices, uint32_t size, const uint8_t formats[2],
                                     const ShaderProgram* programs, size_t count, cpr::Buffer& buffer,
                                     cpr::VertexLayout& layout, RoomWait& wait)
{
    if (layout.isCreated())
        return;
    const ShaderProgram* first =
        std::find_if(programs, programs + count, [](const ShaderProgram& program) { return program.valid(); });
    if (first == programs + count)
        return;
    // The buffer and layout are made inside wait.ask, which receives whether both were created.
    wait.ask([&] {
        cpr::BufferDesc desc;
        desc.data = vertices;
        desc.size = size;
        cpr::VertexLayoutDesc attributes;
        // Two attribute slots; a format equal to VERTEX_FORMAT_COUNT leaves that slot out of the
        // layout.
        for (uint32_t attribute = 0; attribute < 2; ++attribute)
            if (formats[attribute] != cpr::VERTEX_FORMAT_COUNT)
                attributes.add(attribute, formats[attribute], 0);
        attributes.computeStrides();
        // The && stops before the layout when the buffer could not be made.
        return buffer.create(desc) && layout.create(attributes, &first->getShader(), &buffer);
    });
}

// Null while the white texture resource is not loaded.
const cpr::Texture* SceneRender::getWhiteTexture() const
{
    return textureOf(mWhiteTexture.get());
}

const cpr::Texture* SceneRender::getNoiseTexture() const
{
    return textureOf(mNoiseTexture.get());
}

void SceneRender::render(const SceneRenderOptions& options, const Scene& scene)
{
    const View& view = options.mView;
    // For example, with mHighResShadows set the backing is sized for sHighResShadowMapSize shadow
    // maps.
    const unsigned shadowMapSize = options.mHighResShadows ? sHighResShadowMapSize : sShadowMapSize;
    // A backing that cannot take the view's size ends the frame before any pass or camera push.
    if (!mBacking.resize(view.mWidth, view.mHeight, shadowMapSize))
        return;
    // Both calls return at once after the first success, so running them every frame costs little.
    mShadows.createVertexStream();
    mScreenSpace.createVertexStream();
    // The sky object's box and the active sky may differ; each present one has its missing parts
    // made before drawing.
    for (SkyBoxResource* sky : {scene.mSky ? scene.mSky->mSkyBox.get() : nullptr, scene.mActiveSky.get()})
        if (sky)
            sky->makeMissing();
    // The scene passes are drawn with jitter, unlike the UI passes; popped at the end of render.
    pushCamera(options, 0.0f, true);
    const FrameBackingTargets targets = mBacking.getTargets();
    SceneRenderState state{};
    state.mOptions = &options;
    state.mFrameBacking = &targets;
    state.mNoiseTexture = getNoiseTexture();
    state.mRefractiveIndex = options.mRefractiveIndex;
    // mPrepassDone tells the later passes that depth from this prepass is there to test against.
    if (needsPrepass(options, scene)) {
        state.mPrepassDone = true;
        renderDepthNormal(options, scene, state);
    }
    // Both passes read the prepass's depth: needsPrepass asks for it whenever either option is on,
    // and both skip on a preview backing, where it never runs.
    renderReflections(options, scene, state);
    renderOcclusion(options, state);

    const vect& clear = options.mClearColor;
    cpr::Render::setFrameBuffer(&mBacking.mSceneFrameBuffer);
    cpr::Render::setClearColor(clear.x, clear.y, clear.z, clear.w);
    // After a prepass only colour is cleared, so the depth the lighting passes test against stays.
    cpr::Render::clear(state.mPrepassDone ? cpr::CLEAR_COLOR
                                          : cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH | cpr::CLEAR_STENCIL);
    // The backdrop is the sky object's own, even while the object is
    // hidden; a default sky that could not be read has none.
    if (scene.mSky && options.mDrawSky && scene.mSky->mSkyBox)
        scene.mSky->mSkyBox->drawBackground(scene.mSky->getRenderSettings());

    // Image lighting comes before reflections are added, and direct lights after, each light
    // adding on top.
    renderSkyBoxLighting(options, scene, state);
    compositeReflections(options, state);
    renderDynamicLighting(options, scene, state);
    renderWireframe(options, scene, state);

    popCamera();
    cpr::Render::setFrameBuffer(nullptr);
    state.mSkyLight = nullptr;
}

// A scene frame buffer of zero width has never been sized, so there is nothing to draw onto.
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

// Draws into whatever frame buffer is current, unjittered.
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

// Leaves projection and view pushed, the view post-multiplied by the extra world matrix, and model
// mode current for the mesh pushes; each call needs a popCamera.
void SceneRender::pushCamera(const SceneRenderOptions& options, float depthBias, bool jitter) const
{
    options.mView.pushProjectionMatrix(depthBias, jitter);
    options.mView.pushViewMatrix();
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::postmultiply(cpr::Mat::getTop(), options.mExtraWorldMatrix.m);
    cpr::Mat::markDirty();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
}

// Pops projection then view, undoing one pushCamera, and restores model mode.
void SceneRender::popCamera()
{
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::pop();
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::pop();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
}

// For example, one plain point light with an active sky and no depth options needs no prepass; the
// same light without an active sky does. A preview never gets one.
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
    // Pixels no mesh covers read back as sBackgroundDepth.
    cpr::Render::setClearColor(sBackgroundDepth, sBackgroundDepth, sBackgroundDepth, 0.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH | cpr::CLEAR_STENCIL);
    renderMeshes(PASS_DEPTH_NORMAL, sortScene(options, scene), state, &mRasterStates[RASTER_NO_CULL]);
}

void SceneRender::renderReflections(const SceneRenderOptions& options, const Scene& scene,
                                     SceneRenderState& state) const
{
    // The white texture stands unless this frame's reflection blur succeeds.
    state.mReflectionTexture = getWhiteTexture();
    if (!options.mLocalReflections || mBacking.mPreview)
        return;
    // The depth is reduced before the reflection pass draws.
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
    // Rebinds the scene target, which the reflection pass replaced.
    cpr::Render::setFrameBuffer(&mBacking.mSceneFrameBuffer);
}

void SceneRender::reduceDepth() const
{
    mScreenSpace.reduceDepth();
}

bool SceneRender::blurReflectionMask() const
{
    return mScreenSpace.blurReflectionMask();
}

bool SceneRender::gatherReflections() const
{
    return mScreenSpace.gatherReflections();
}

void SceneRender::addGatheredReflections() const
{
    mScreenSpace.addGatheredReflections();
}

void SceneRender::renderOcclusion(const SceneRenderOptions& options, SceneRenderState& state) const
{
    state.mMaskTexture = getWhiteTexture();
    // Written as !(strength > 0) so a NaN strength is skipped too; the white mask stays in that
    // case and whenever the occlusion pass fails.
    if (!options.mOcclusion || !(options.mOcclusionStrength > 0.0f) || mBacking.mPreview)
        return;
    if (mScreenSpace.renderOcclusion(options))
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
    // Without a prepass the states already current apply and the plain double-sided raster is
    // used.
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
        // The shadow pass fills the receivers; a light with none draws nothing.
        renderShadow(light, scene, state, mReceivers);
        if (mReceivers.empty())
            continue;
        // Sorting in place works because sortMeshes copies its input into mSortables before it
        // clears the output.
        sortMeshes(options.mView, mReceivers, mReceivers);
        // Additive blend sums each light onto the image lighting; depth test-only with the offset
        // lets the same surfaces pass again.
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
    mShadows.render(light, scene, state, receivers);
}

// Only when this frame's blur set the blur texture; gathered reflections are added only when
// gathering succeeded.
void SceneRender::compositeReflections(const SceneRenderOptions& options, SceneRenderState& state) const
{
    // Only after this frame's reflection pass and blur.
    if (!options.mLocalReflections || state.mReflectionTexture != &mBacking.mReflectionBlurTexture)
        return;
    if (gatherReflections())
        addGatheredReflections();
}

void SceneRender::renderWireframe(const SceneRenderOptions& options, const Scene& scene,
                                  SceneRenderState& state) const
{
    if (options.mWireframe) {
        // Overlays use the overlay depth bias and the jittered projection, like the scene.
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
    // Seconds since the selection changed; a negative, NaN or expired time draws no highlight.
    const float t = float(AppClock::Current - scene.mSelectionTime);
    if (!(t >= 0.0f && t < sHighlightDuration))
        return;
    // Quartic fade: at t = 0.75, (1 - 0.5)^4 = 0.0625, so the bright layer's alpha is 0.75 ×
    // 0.0625 ≈ 0.047.
    const float fade = std::pow(1.0f - t / sHighlightDuration, 4.0f);
    pushCamera(options, sOverlayDepthBias, true);
    cpr::Render::pushBlendState(&mBlendStates[BLEND_ALPHA]);
    // The faint untested layer goes first, then the bright depth-tested one over it.
    for (const HighlightLayer& layer : sHighlightLayers) {
        cpr::Render::pushDepthStencilState(&mDepthStates[layer.depth]);
        setWireColor(state, layer.color, layer.alpha * fade);
        renderMeshesWire(scene.mSelectedRenderables, state);
        cpr::Render::popDepthStencilState();
    }
    cpr::Render::popBlendState();
    popCamera();
}

// The reference is to mSorted and holds only until the next sort.
const std::vector<const MeshRenderable*>& SceneRender::sortScene(const SceneRenderOptions& options,
                                                                 const Scene& scene) const
{
    sortMeshes(options.mView, scene.mRenderables, mSorted);
    return mSorted;
}

void SceneRender::sortMeshes(const View& view, const std::vector<const MeshRenderable*>& in,
                             std::vector<const MeshRenderable*>& out) const
{
    // The key is each mesh's near extent along the negated third column of the view transform.
    const vect axis = view.mTransform.getColumn(2);
    const vect direction(-axis.x, -axis.y, -axis.z);
    mSortables.clear();
    for (const MeshRenderable* mesh : in) {
        float low = 0.0f, high = 0.0f;
        mesh->mWorldBounds.getExtents(direction, low, high);
        const bool noPrepass = !mesh->mMaterial || !mesh->mMaterial->usesPass(PASS_DEPTH_NORMAL);
        mSortables.push_back({mesh, low, noPrepass});
    }
    // Meshes with a depth-normal pass come first, by rising key; the rest follow by falling key.
    // For example, prepass keys 3, 1 become 1, 3, while other keys 3, 1 stay 3, 1; equal keys keep
    // their input order.
    std::stable_sort(mSortables.begin(), mSortables.end(), [](const MeshSortable& a, const MeshSortable& b) {
        if (a.mNoPrepass != b.mNoPrepass)
            return b.mNoPrepass;
        return a.mNoPrepass ? a.mKey > b.mKey : a.mKey < b.mKey;
    });
    out.clear();
    for (const MeshSortable& sortable : mSortables)
        out.push_back(sortable.mRenderable);
}

// On true the model matrix stays pushed and the material bound; the caller unbinds and pops. On a
// failed bind it pops here.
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
    // A transform that mirrors, the mesh's own, its parents' or the view's,
    // turns every triangle's winding round on screen: the device turns the
    // front face with it, so culling and facing see the mirrored mesh as
    // they see the mesh.
    cpr::Render::setMirrored(matrix(cpr::Mat::getModelView()).mirrors());
    if (mesh.mMaterial->bind(pass, state))
        return true;
    cpr::Mat::pop();
    return false;
}

void SceneRender::renderMeshes(MaterialPass pass, const std::vector<const MeshRenderable*>& meshes,
                               SceneRenderState& state, const cpr::RasterState* doubleSided) const
{
    // Meshes beginMesh refuses are skipped without touching the matrix stack.
    for (const MeshRenderable* mesh : meshes) {
        if (!beginMesh(pass, *mesh, state))
            continue;
        const int topology = mesh->mMaterial->getTopology();
        // doubleSided replaces culling only for meshes that turn it off, popped right after their
        // draw.
        if (!mesh->mCullBackFaces)
            cpr::Render::pushRasterState(doubleSided);
        mesh->mMeshBuffer->bind(topology);
        mesh->mMeshBuffer->draw(topology);
        if (!mesh->mCullBackFaces)
            cpr::Render::popRasterState();
        mesh->mMaterial->unbind(pass);
        cpr::Mat::pop();
    }
    // Mirroring and primitive type are reset once after the loop, since mesh draws may leave them
    // changed.
    cpr::Render::setMirrored(false);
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
        // Patch meshes are drawn filled under the wire-fill raster state; the others draw their
        // wireframe as lines.
        if (topology == TOPOLOGY_PATCHES) {
            // wireFill records whether that state is on the stack, so consecutive patch meshes
            // push it only once and it is popped on leaving patches or at the end.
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
            cpr::Render::setVertexLayout(&buffer.mLayout);
            buffer.drawWireframe();
        }
        mesh->mMaterial->unbind(PASS_WIREFRAME);
        cpr::Mat::pop();
    }
    cpr::Render::setMirrored(false);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    if (wireFill)
        cpr::Render::popRasterState();
}

} // namespace vesk
