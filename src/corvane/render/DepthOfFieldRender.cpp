/*
 * Applies depth of field to a backing's scene colour in three passes, each drawn with one of the
 * programs in sPrograms. apply rejects disabled settings and backings without linear depth, then
 * alloc builds the programs and brings the half-size targets and sprite buffers to the backing's
 * size. The passes then run in a fixed order: renderPrepass writes half-size colour and signed
 * blur, and renderSprites draws one point per 2 x 2 cell into the far layer and then the near
 * layer. renderComposite blends both layers into the scene frame buffer, under the depth and blend
 * states apply pushes before the passes and pops after.
 */
#include "corvane/render/DepthOfFieldRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/platform/core/MathUtil.h"
#include "corvane/render/FrameBacking.h"
#include "corvane/render/PostQuad.h"
#include "corvane/scene/view/DepthOfField.h"
#include "cpr/src/PrimitiveType.h"
#include "cpr/src/Render.h"
#include "cpr/src/VertexFormat.h"

namespace vesk {

namespace {

// Uniforms of each program, in lookup order.
enum PrepassParam {
    // Each enumerator is the index of the name at the same place in sPrepassParams, and the count
    // sizes the lookup, so the enum and the name list must change together.
    PREPASS_POSITIONS,
    PREPASS_TEXCOORDS,
    PREPASS_INPUT,
    PREPASS_DEPTH,
    PREPASS_FOCUS,
    PREPASS_PIXEL_SIZE,
    PREPASS_PARAM_COUNT
};
constexpr const char* sPrepassParams[] = {"uPositions", "uTexCoords", "tInput", "tDepthInput", "uFocus",
                                          "uPixelSize"};

// The same rule holds here: the order must match sBokehParams, whose last two names are arrays of
// four vectors each.
enum BokehParam {
    BOKEH_INPUT,
    BOKEH_GRID,
    BOKEH_TEXTURE_DIMENSIONS,
    BOKEH_SIZE,
    BOKEH_ROTATION,
    BOKEH_SWIRL,
    BOKEH_APERTURE,
    BOKEH_QUAD_CORNERS,
    BOKEH_OFFSETS,
    BOKEH_PARAM_COUNT
};
constexpr const char* sBokehParams[] = {"tInput",     "uGridDimensions", "uTextureDimensions",
                                        "uBokehSize", "uBokehRotation",  "uBokehSwirl",
                                        "tAperture",  "cQuadCorners",    "cOffsets"};
// The sprites' stages, in stage order (vertex, hull, domain, geometry,
// fragment, compute).
constexpr const char* sBokehPaths[ShaderText::sStageCount] = {
    "data/shader/post/dof.vert", nullptr, nullptr, "data/shader/post/dof.geom", "data/shader/post/dof.frag", nullptr};

enum CompositeParam {
    COMPOSITE_FAR,
    COMPOSITE_NEAR,
    COMPOSITE_DEPTH,
    COMPOSITE_FOCUS,
    COMPOSITE_FAR_BLEND,
    COMPOSITE_TEXEL_SIZE,
    COMPOSITE_POSITIONS,
    COMPOSITE_TEXCOORDS,
    COMPOSITE_PARAM_COUNT
};
constexpr const char* sCompositeParams[] = {"tFar",      "tNear",      "tDepth",     "uFocus",
                                            "uFarBlend", "uTexelSize", "uPositions", "uTexCoords"};

// A sprite's corners in strip order: x, y and the aperture's u, v.
constexpr float sSpriteCorners[16] = {1, 1, 1, 1, -1, 1, 0, 1, 1, -1, 1, 0, -1, -1, 0, 0};
// The sprite's share of the largest bokeh per unit of the camera's setting,
// in normalised device coordinates.
constexpr float sBokehScale = 0.03f;
// How fast the far layer takes over as a pixel's blur grows (per pixel of
// sprite radius, as a power of 2).
constexpr float sFarBlendRate = -3.0f;

} // namespace

// Indexed by Program. The prepass and the composite share the post quad's vertex stage, while the
// bokeh program takes its vertex, geometry and fragment stages from sBokehPaths.
const ShaderProgramDesc DepthOfFieldRender::sPrograms[PROGRAM_COUNT] = {
    ShaderProgramDesc::make<PREPASS_PARAM_COUNT>(PostQuad::sVertexPath, "data/shader/post/dofPrepass.frag",
                                                 sPrepassParams),
    ShaderProgramDesc::make<BOKEH_PARAM_COUNT>(sBokehPaths, sBokehParams),
    ShaderProgramDesc::make<COMPOSITE_PARAM_COUNT>(PostQuad::sVertexPath, "data/shader/post/dofComposite.frag",
                                                   sCompositeParams),
};

void DepthOfFieldRender::halfSize(unsigned width, unsigned height, unsigned& halfWidth, unsigned& halfHeight)
{
    // Adding 3 and halving, then clearing the low bit, gives half the size rounded up to an even
    // number. For example, 1920 gives 960 and 1921 gives 962, while 0 gives 0.
    halfWidth = ((width + 3) >> 1) & ~1u;
    halfHeight = ((height + 3) >> 1) & ~1u;
}

DepthOfFieldRender::DepthOfFieldRender(const PostQuad& quad) : mQuad(quad)
{
    // Every pass draws full-screen or sprite geometry with no depth test and no depth write.
    cpr::DepthStencilStateDesc noDepth;
    noDepth.depthTest = false;
    noDepth.depthWrite = false;
    mNoDepthState.create(noDepth);
    // The sprite layers add each sprite onto what is already there (destination factor one).
    cpr::BlendStateDesc additive;
    additive.blendEnable = true;
    additive.dstColor = cpr::BLEND_ONE;
    additive.dstAlpha = cpr::BLEND_ONE;
    mAdditiveState.create(additive);
    // This copies the additive state but scales the destination by the source alpha, so the
    // composite's alpha decides how much of the sharp image stays.
    cpr::BlendStateDesc keepSharp = additive;
    keepSharp.dstColor = cpr::BLEND_SRC_ALPHA;
    keepSharp.dstAlpha = cpr::BLEND_SRC_ALPHA;
    mKeepSharpState.create(keepSharp);

    // The aperture of a default-constructed DepthOfField, used by apply when the camera's own is
    // null.
    mDefaultAperture = DepthOfField().mAperture;
}

bool DepthOfFieldRender::alloc(const FrameBacking& backing)
{
    bool built = true;
    for (int program = 0; program < PROGRAM_COUNT; ++program) {
        // Each program is built only on its first call; after that, a program that did not build
        // keeps alloc returning false.
        if (!mPrograms[program].tried())
            mPrograms[program].build(sPrograms[program]);
        built = built && mPrograms[program].valid();
    }
    if (!built || !mQuad.ready())
        return false;

    const cpr::TextureDesc& source = backing.mSceneColorTexture.getDesc();
    unsigned width = 0, height = 0;
    halfSize(source.width, source.height, width, height);
    const cpr::TextureDesc& made = mTextures[TARGET_FAR].getDesc();
    // makeTargets creates all three targets and the layout together, so the far target's size and
    // the layout's presence stand for the whole set.
    if (mTextures[TARGET_FAR].valid(false) && made.width == width && made.height == height &&
        mSpriteLayout.isCreated())
        return true;
    // Another size is another need, asked for at once.
    if (width != mWantedWidth || height != mWantedHeight) {
        mWantedWidth = width;
        mWantedHeight = height;
        mWait.reset();
    }
    // RoomWait decides whether makeTargets runs now; the lambda captures the size, so later calls
    // at the same size repeat the same request.
    return mWait.ask([this, width, height] { return makeTargets(width, height); });
}

bool DepthOfFieldRender::makeTargets(unsigned width, unsigned height)
{
    cpr::TextureDesc desc;
    desc.width = uint16_t(width);
    desc.height = uint16_t(height);
    desc.format = cpr::PIXEL_FORMAT_RGBAF16;
    desc.renderTarget = true;
    for (uint8_t& wrap : desc.sampler.wrap)
        wrap = cpr::WRAP_CLAMP;
    for (int target = 0; target < TARGET_COUNT; ++target) {
        // Only the prepass target is point-filtered; the far and near layers are sampled linearly.
        const uint8_t filter = target == TARGET_PREPASS ? cpr::FILTER_POINT : cpr::FILTER_LINEAR;
        desc.sampler.minifyFilter = filter;
        desc.sampler.magnifyFilter = filter;
        FrameBacking::remakeTarget(mTextures[target], mFrameBuffers[target], desc);
    }

    // One sprite per 2 x 2 cell of the half-size target. For example, 960 x 540 gives 480 x 270 =
    // 129600 sprites.
    mSpriteCount = (width / 2) * (height / 2);
    const std::vector<uint16_t> zeros(mSpriteCount, 0);
    cpr::BufferDesc indices;
    indices.data = zeros.data();
    // Every index is 0, so each point reads the single vertex; the shader tells the points apart
    // by their place in the draw.
    indices.size = uint32_t(zeros.size() * sizeof(uint16_t));
    indices.type = cpr::BUFFER_INDEX;
    cpr::VertexLayoutDesc layout;
    layout.add(0, cpr::VERTEX_FORMAT_FLOAT1, 0);
    layout.indexFormat = cpr::INDEX_FORMAT_16;
    // The layout is destroyed before the checks below, so any failure leaves it uncreated and the
    // next alloc does not take its early return.
    mSpriteLayout.destroy();
    // A frame buffer of width 0 is one that remakeTarget did not create; returning false lets the
    // wait ask again later.
    for (int target = 0; target < TARGET_COUNT; ++target)
        if (mFrameBuffers[target].getWidth() == 0)
            return false;
    // Made with the layout rather than once: one the device refused
    // (memory) would leave every later layout, and so depth of field,
    // unmade.
    const float zero = 0.0f;
    cpr::BufferDesc sprite;
    sprite.data = &zero;
    sprite.size = sizeof(zero);
    sprite.type = cpr::BUFFER_VERTEX;
    // The creations short-circuit, so a buffer the device refuses skips the ones after it and
    // leaves the layout unmade.
    return mSpriteVertexBuffer.create(sprite) && mSpriteIndexBuffer.create(indices) &&
        mSpriteLayout.create(layout, &mPrograms[PROGRAM_BOKEH].getShader(), &mSpriteIndexBuffer,
                             &mSpriteVertexBuffer);
}

void DepthOfFieldRender::apply(FrameBacking* backing, const DepthOfField& dof)
{
    // A preview backing or one not fully sized has no usable linear depth, and the passes need it
    // for the signed blur.
    if (!dof.mEnabled || !backing || backing->mPreview || !backing->isSized() ||
        !backing->mLinearDepthTexture.valid(false))
        return;
    // A camera without its own aperture uses the default one; if both are null, nothing is drawn.
    const SmartReference<TextureResource>& aperture = dof.mAperture ? dof.mAperture : mDefaultAperture;
    if (!aperture || !alloc(*backing))
        return;
    // A camera's values arrive as its file stored them: a negative one
    // would turn a layer's side of the focus plane around.
    const float focus[3] = {dof.mFocusDistance, std::max(dof.mNearBlur, 0.0f) * 0.1f,
                            std::max(dof.mFarBlur, 0.0f) * 0.1f};
    // For example, a maximum bokeh size of 10 gives 0.3, and a negative size gives 0, which makes
    // the sprites empty.
    const float bokehSize = sBokehScale * std::max(dof.mMaxBokehSize, 0.0f);

    // The order of these calls matters. Depth stays off for all three passes; the sprites blend
    // additively; setBlendState then replaces that state for the composite; the two pops restore
    // the caller's states, and the null frame buffer leaves no pass target bound.
    cpr::Render::pushDepthStencilState(&mNoDepthState);
    renderPrepass(*backing, focus);
    cpr::Render::pushBlendState(&mAdditiveState);
    renderSprites(*backing, dof, aperture->getTexture(), bokehSize);
    cpr::Render::setBlendState(&mKeepSharpState);
    renderComposite(*backing, focus, bokehSize);
    cpr::Render::popBlendState();
    cpr::Render::popDepthStencilState();
    cpr::Render::setFrameBuffer(nullptr);
}

void DepthOfFieldRender::renderPrepass(const FrameBacking& backing, const float focus[3]) const
{
    const ShaderProgram& prepass = mPrograms[PROGRAM_PREPASS];
    const cpr::TextureDesc& source = backing.mSceneColorTexture.getDesc();
    cpr::Render::setFrameBuffer(&mFrameBuffers[TARGET_PREPASS]);
    prepass.bind();
    cpr::Render::setParamTex(prepass.param(PREPASS_INPUT), &backing.mSceneColorTexture);
    cpr::Render::setParamTex(prepass.param(PREPASS_DEPTH), &backing.mLinearDepthTexture);
    cpr::Render::setParam3f(prepass.param(PREPASS_FOCUS), focus);
    // This is one full-size pixel, since the prepass reads the full-size scene; for example, 1920
    // x 1080 gives 1/1920 and 1/1080.
    const float pixelSize[2] = {1.0f / float(source.width), 1.0f / float(source.height)};
    cpr::Render::setParam2f(prepass.param(PREPASS_PIXEL_SIZE), pixelSize);
    mQuad.draw(prepass.param(PREPASS_POSITIONS), prepass.param(PREPASS_TEXCOORDS), PostQuad::sFullRect);
}

void DepthOfFieldRender::renderSprites(const FrameBacking& backing, const DepthOfField& dof,
                                       const cpr::Texture& aperture, float bokehSize) const
{
    const ShaderProgram& bokeh = mPrograms[PROGRAM_BOKEH];
    const cpr::TextureDesc& source = backing.mSceneColorTexture.getDesc();
    const float width = source.width, height = source.height;
    const float halfWidth = mTextures[TARGET_FAR].getDesc().width, halfHeight = mTextures[TARGET_FAR].getDesc().height;
    // The sprite grid is half the half-size target again. For example, 960 x 540 gives 480 columns
    // and 270 rows, which are passed with their reciprocals.
    const float columns = float(unsigned(halfWidth) >> 1), rows = float(unsigned(halfHeight) >> 1);
    const float grid[4] = {columns, rows, 1.0f / columns, 1.0f / rows};
    const float dimensions[4] = {halfWidth, halfHeight, 1.0f / halfWidth, 1.0f / halfHeight};
    const float angle = dof.mApertureRotation * MathUtil::sDegreesToRadians;
    // A 2 x 2 rotation by the aperture's angle; for example, 90 degrees gives 0, 1, -1, 0.
    const float rotation[4] = {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle)};
    const float longer = std::max(width, height);
    const float swirl = 0.707f * dof.mSwirl;
    // The swirl is scaled by each side's share of the longer side. For example, on 1920 x 1080 a
    // swirl of 1 gives 0.707 across and about 0.398 down.
    const float swirlScale[2] = {width * swirl / longer, height * swirl / longer};
    // The sign of the y offsets follows the context's renderTargetFlipY.
    const float f = cpr::Render::getContext()->renderTargetFlipY ? -0.5f : 0.5f;
    const float offsets[16] = {1, 1, 0.5f, f, -1, 1, -0.5f, f, 1, -1, 0.5f, -f, -1, -1, -0.5f, -f};
    bokeh.bind();
    cpr::Render::setParamTex(bokeh.param(BOKEH_INPUT), &mTextures[TARGET_PREPASS]);
    cpr::Render::setParamTex(bokeh.param(BOKEH_APERTURE), &aperture);
    cpr::Render::setParam4f(bokeh.param(BOKEH_TEXTURE_DIMENSIONS), dimensions);
    cpr::Render::setParam4f(bokeh.param(BOKEH_GRID), grid);
    cpr::Render::setParam4f(bokeh.param(BOKEH_ROTATION), rotation);
    cpr::Render::setParam2f(bokeh.param(BOKEH_SWIRL), swirlScale);
    cpr::Render::setParam4f(bokeh.param(BOKEH_QUAD_CORNERS), sSpriteCorners, 4);
    cpr::Render::setParam4f(bokeh.param(BOKEH_OFFSETS), offsets, 4);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_POINTS);
    cpr::Render::setVertexLayout(&mSpriteLayout);
    // Both layers are cleared to transparent black before sprites are added onto them.
    cpr::Render::setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The far layer's sprites have the negative size, the near layer's the
    // positive one: the sign selects the side of the focus plane.
    const struct {
        Target target;
        float sign;
    } layers[] = {{TARGET_FAR, -1.0f}, {TARGET_NEAR, 1.0f}};
    for (const auto& layer : layers) {
        cpr::Render::setFrameBuffer(&mFrameBuffers[layer.target]);
        cpr::Render::clear(cpr::CLEAR_COLOR);
        // The horizontal size is scaled by height over width so that sprites keep their shape on a
        // wide target. For example, 0.3 on 960 x 540 gives 0.16875 across and 0.3 down, and the
        // far layer negates both.
        const float size[2] = {layer.sign * bokehSize * halfHeight / halfWidth, layer.sign * bokehSize};
        cpr::Render::setParam2f(bokeh.param(BOKEH_SIZE), size);
        cpr::Render::drawIndexed(mSpriteCount);
    }
    // The point primitive type is put back to triangles for the composite's quad and later draws.
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
}

void DepthOfFieldRender::renderComposite(const FrameBacking& backing, const float focus[3], float bokehSize) const
{
    const ShaderProgram& composite = mPrograms[PROGRAM_COMPOSITE];
    const float halfWidth = mTextures[TARGET_FAR].getDesc().width, halfHeight = mTextures[TARGET_FAR].getDesc().height;
    // This writes over the sharp scene colour in place, with the keep-sharp blend that apply set.
    cpr::Render::setFrameBuffer(&backing.mSceneFrameBuffer);
    composite.bind();
    cpr::Render::setParamTex(composite.param(COMPOSITE_FAR), &mTextures[TARGET_FAR]);
    cpr::Render::setParamTex(composite.param(COMPOSITE_NEAR), &mTextures[TARGET_NEAR]);
    cpr::Render::setParamTex(composite.param(COMPOSITE_DEPTH), &backing.mLinearDepthTexture);
    cpr::Render::setParam3f(composite.param(COMPOSITE_FOCUS), focus);
    // Scales the sprite size to half-size pixels with the fixed rate. For example, a height of 540
    // and a bokeh size of 0.3 give -162 and -3.
    const float farBlend[2] = {-halfHeight * bokehSize, sFarBlendRate};
    // One half-size texel, for sampling the far and near layers.
    const float texelSize[2] = {1.0f / halfWidth, 1.0f / halfHeight};
    cpr::Render::setParam2f(composite.param(COMPOSITE_FAR_BLEND), farBlend);
    cpr::Render::setParam2f(composite.param(COMPOSITE_TEXEL_SIZE), texelSize);
    mQuad.draw(composite.param(COMPOSITE_POSITIONS), composite.param(COMPOSITE_TEXCOORDS), PostQuad::sFullRect);
}

} // namespace vesk
