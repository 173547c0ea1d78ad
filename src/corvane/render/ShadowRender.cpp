/*
 * Draws, for one light, the shadow map and the screen-space mask for the scene renderer, working
 * face by face through LightCamera. For each face that sets up, render pushes the light's camera.
 * It collects the meshes inside that face's frustum, both as receivers and, where they cast
 * shadows, as casters. It renders the casters' shadow-map pass into the backing's shadow frame
 * buffer and pops the camera. Then renderMask draws the frustum's hull into the screen mask, using
 * matrices that MaskSpace takes from the restored camera, with a contact-shadow pass added on top
 * when the light asks for one. The first face to draw a mask clears it, and the faces after it
 * draw over that result.
 */
#include "corvane/render/ShadowRender.h"

#include <algorithm>
#include <iterator>

#include "corvane/material/frame/Light.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/platform/core/Frustum.h"
#include "corvane/render/LightCamera.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// Every program uses this vertex shader. The first three also share the fragment shader below and
// differ only in their defines.
const char* const sShadowVertex = "data/shader/mat/other/shadow.vert";
const char* const sShadowFragment = "data/shader/mat/other/shadow.frag";

// The mask programs' uniforms, shared by the three variants, in lookup
// order.
enum MaskParam {
    // These values index mask.param() and must keep the position of their names in sMaskParams.
    // All three mask variants share this table.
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
    MASK_PARAM_COUNT
};
constexpr const char* sMaskParams[] = {
    "tDepth",        "tShadowMap",     "tRotationNoise",          "tGel",         "uShadowMatrix",
    "uShadowTextureMatrix", "uUnproject", "uLightSize",           "uVignette",    "uRotationNoiseScaleBias",
    "uGelTile",      "uShadowMapSize", "uModelViewProjection",    "uFrustumCorners"};

// These index contact.param() in the order of sContactParams.
enum ContactParam {
    CONTACT_FRUSTUM_CORNERS,
    CONTACT_VIEW_PROJECTION,
    CONTACT_UNPROJECT,
    CONTACT_LIGHT_POSITION,
    CONTACT_PROJECTION,
    CONTACT_SHADOW_MATRIX,
    CONTACT_DEPTH,
    CONTACT_NORMAL,
    CONTACT_PARAM_COUNT
};
constexpr const char* sContactParams[] = {"uFrustumCorners", "uModelViewProjection", "uUnproject", "uLightPosition",
                                          "uProjectionMatrix", "uShadowMatrix",       "tDepth",     "tNormal"};

// The mask with the shadow map test, and softened by the emitter's size.
ShaderResourceDesc shadowVariant()
{
    ShaderResourceDesc desc;
    // SHADOWS turns on the shadow-map test. The plain light-mask program gets neither define, and
    // so masks only by gel, vignette and frustum.
    desc.defines.emplace_back("SHADOWS", "");
    return desc;
}

ShaderResourceDesc areaShadowVariant()
{
    // Starting from shadowVariant means the area program carries both SHADOWS and AREA_SHADOWS.
    ShaderResourceDesc desc = shadowVariant();
    desc.defines.emplace_back("AREA_SHADOWS", "");
    return desc;
}

// The twelve triangles of a frustum's hull, as indices into its eight
// corners (near bottom-left, bottom-right, top-right, top-left, then the
// same on the far plane).
const float sLightVolumeVertices[] = {
    0, 4, 3, 3, 4, 7, 2, 5, 1, 2, 6, 5, 0, 1, 4, 4, 1, 5, 2, 3, 7, 7, 6, 2, 0, 2, 1, 0, 3, 2, 4, 6, 7, 4, 5, 6,
};
// The hull has 12 triangles of 3 corner indices each, which makes 36 single-float vertices.
constexpr uint32_t sLightVolumeVertexCount = 36;
// One float attribute, and VERTEX_FORMAT_COUNT means there is no second attribute.
const uint8_t sLightVolumeFormats[] = {cpr::VERTEX_FORMAT_FLOAT1, cpr::VERTEX_FORMAT_COUNT};
// The corners are uploaded as eight vec4 values, which is why the corners buffer in render holds
// 32 floats.
constexpr uint32_t sFrustumCornerCount = 8;

} // namespace

// This follows the Program enum. mPrograms[i] is built from entry i, and drawLightVolume and
// drawContactShadow select programs by enum value.
const ShaderProgramDesc ShadowRender::sPrograms[PROGRAM_COUNT] = {
    ShaderProgramDesc::make<MASK_PARAM_COUNT>(sShadowVertex, sShadowFragment, sMaskParams, shadowVariant),
    ShaderProgramDesc::make<MASK_PARAM_COUNT>(sShadowVertex, sShadowFragment, sMaskParams, areaShadowVariant),
    ShaderProgramDesc::make<MASK_PARAM_COUNT>(sShadowVertex, sShadowFragment, sMaskParams),
    ShaderProgramDesc::make<CONTACT_PARAM_COUNT>(sShadowVertex, "data/shader/mat/other/shadowLocal.frag",
                                                 sContactParams),
};

ShadowRender::ShadowRender(const SceneRender& owner) : mOwner(owner)
{
    for (int program = 0; program < PROGRAM_COUNT; ++program)
        mPrograms[program].build(sPrograms[program]);
    createVertexStream();
}

void ShadowRender::createVertexStream()
{
    SceneRender::createVertexStream(sLightVolumeVertices, sizeof(sLightVolumeVertices), sLightVolumeFormats, mPrograms,
                                    PROGRAM_COUNT, mBuffer, mLayout, mWait);
}
void ShadowRender::render(const Light* light, const Scene& scene, SceneRenderState& state,
                          std::vector<const MeshRenderable*>& receivers) const
{
    const FrameBacking& backing = mOwner.mBacking;
    // The face count comes from LightCamera, and each face gets its own camera, culling pass and
    // mask draw.
    const int faces = LightCamera::getFaceCount(*light);
    // A point light's faces cover every direction; outside a spot's or a
    // directional light's frustum nothing is lit.
    const float maskClear = light->mType == Light::LIGHT_POINT ? 1.0f : 0.0f;
    // A preview backing has neither shadow map nor mask.
    const bool masked =
        !backing.mPreview && (light->mGel || light->mCastShadows || light->mType == Light::LIGHT_SPOT);
    // Counts the masks drawn. The first one clears the screen mask, and a count of zero at the end
    // leaves the state with the white texture.
    int masks = 0;
    LightCamera camera;
    for (int face = 0; face < faces; ++face) {
        // A face that does not set up is skipped before push, so it needs no matching popCamera.
        if (!camera.setFace(*light, face, scene.mRenderables))
            continue;
        camera.push();
        // Built after the push, so it is the light face's frustum and not the view's.
        const Frustum frustum(cpr::Mat::getViewProjection());
        // Copied now because popCamera restores the viewer's projection, while MaskSpace needs the
        // light's projection to build the light clip matrix.
        const matrix projection(cpr::Mat::getProjection());
        // A member reused across faces and lights, so it grows only when a face has more casters
        // than before.
        mCasters.clear();
        bool visible = false;
        for (const MeshRenderable* mesh : scene.mRenderables) {
            if (LightCamera::isOutside(frustum, mesh->mWorldBounds))
                continue;
            visible = true;
            if (mesh->mCastShadows)
                mCasters.push_back(mesh);
            // Every mesh in the frustum is a receiver, casting shadows or not. A mesh in several
            // faces is appended once per face.
            receivers.push_back(mesh);
        }
        float corners[4 * sFrustumCornerCount];
        // The && operators stop early, so corners are filled only for a masked, visible face. When
        // getCornerPoints fails, that face gets neither a shadow map nor a mask.
        const bool mask = masked && visible && frustum.getCornerPoints(corners);
        if (mask) {
            // Cleared even without casters: what another light, face or
            // frame left in the map must not shadow this face.
            const float far = LightCamera::sClearScale * camera.mFar;
            cpr::Render::setFrameBuffer(&backing.mShadowFrameBuffer);
            // Texels that no caster covers keep this value: the light camera's far distance times
            // LightCamera::sClearScale.
            cpr::Render::setClearColor(far, far, far, 0.0f);
            cpr::Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH | cpr::CLEAR_STENCIL);
            // The reversed state is pushed for the whole pass and also handed in as the
            // double-sided state. Casters that do not cull back faces therefore draw with it too,
            // instead of with the renderer's own double-sided state.
            const cpr::RasterState* reversed = &mOwner.getRasterState(SceneRender::RASTER_REVERSED);
            cpr::Render::pushRasterState(reversed);
            mOwner.renderMeshes(PASS_SHADOW_MAP, mCasters, state, reversed);
            cpr::Render::popRasterState();
        }
        // Must come before renderMask, because MaskSpace reads the viewer's matrices from
        // cpr::Mat.
        SceneRender::popCamera();
        // masks++ == 0 is true only for the first mask drawn in this call.
        if (mask)
            renderMask(*light, camera, projection, corners, masks++ == 0, maskClear, state);
    }
    // A mesh inside several faces is lit once.
    if (faces > 1) {
        // This sorts the whole vector, entries from before the call included, by pointer value.
        // Afterwards the receivers are in address order, not in scene order.
        std::sort(receivers.begin(), receivers.end());
        receivers.erase(std::unique(receivers.begin(), receivers.end()), receivers.end());
    }
    // The state's mask is the screen mask only if some face drew one; otherwise it is the white
    // texture, which may be null.
    state.mMaskTexture = masks > 0 ? &backing.mScreenMaskTexture : mOwner.getWhiteTexture();
    cpr::Render::setFrameBuffer(&backing.mSceneFrameBuffer);
}

// The face's spaces, from the camera's current matrices: camera view space
// to light view space (shadow), on to the light's clip space and to shadow
// map coordinates (0 to 1 on every axis), and the camera's unprojection.
struct ShadowRender::MaskSpace
{
    // shadow takes camera view space through world space into the light face's view. lightClip
    // then adds the light's projection, taken while the face was pushed.
    MaskSpace(const LightCamera& camera, const matrix& projection)
        : shadow(camera.mView.mul44(matrix(cpr::Mat::getInverseView()))),
          lightClip(projection.mul44(shadow)),
          cameraProjection(cpr::Mat::getProjection()),
          viewProjection(cpr::Mat::getViewProjection())
    {
        matrix bias;
        // This maps x, y and z from -1..1 to 0..1. For example, clip x = 1 at w = 1 becomes 0.5 +
        // 0.5 = 1. With a flipped target, y scales by -0.5, so y = 1 becomes 0.
        bias[0] = bias[10] = bias[12] = bias[13] = bias[14] = 0.5f;
        bias[5] = cpr::Render::getContext()->renderTargetFlipY ? -0.5f : 0.5f;
        shadowTexture = bias.mul44(lightClip);
        const float* p = cameraProjection;
        // This works on ndc, not on texture coordinates: view x / view z = ndc x * unproject[0] +
        // unproject[2], and y likewise. It comes from ndc x = (p[0] x + p[8] z) / -z.
        const float values[4] = {-1.0f / p[0], -1.0f / p[5], -p[8] / p[0], -p[9] / p[5]};
        std::copy(std::begin(values), std::end(values), std::begin(unproject));
    }

    const matrix shadow;
    const matrix lightClip;
    matrix shadowTexture;
    // Both pointers are taken from cpr::Mat when the space is built, after popCamera, so they
    // refer to the viewer's projection and view projection.
    const float* cameraProjection;
    const float* viewProjection;
    float unproject[4];
};

void ShadowRender::renderMask(const Light& light, const LightCamera& camera, const matrix& projection,
                              const float* corners, bool first, float clear, const SceneRenderState& state) const
{
    const MaskSpace space(camera, projection);
    cpr::Render::setFrameBuffer(&mOwner.mBacking.mScreenMaskFrameBuffer);
    // Only the first face clears. For a point light that clear is 1, since its faces together
    // cover every direction; for other lights it is 0, so pixels outside the frustum stay unlit.
    if (first) {
        cpr::Render::setClearColor(clear, clear, clear, clear);
        cpr::Render::clear(cpr::CLEAR_COLOR);
    }
    // This depth state is pushed for both the volume draw and the contact draw, and popped after
    // both. The layout and primitive type set below also serve both draws.
    cpr::Render::pushDepthStencilState(&mOwner.getDepthState(SceneRender::DEPTH_BEHIND));
    cpr::Render::setVertexLayout(&mLayout);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    drawLightVolume(light, space, corners, state);
    // Contact refinement runs only for lights that cast shadows, and it draws over the mask the
    // volume has just written.
    if (light.mContactRefinement && light.mCastShadows)
        drawContactShadow(light, space, corners);
    cpr::Render::popDepthStencilState();
}

void ShadowRender::drawLightVolume(const Light& light, const MaskSpace& space, const float* corners,
                                   const SceneRenderState& state) const
{
    // A shadow-casting light with a size above 0 gets the area program, and a shadow caster of
    // size 0 gets the plain shadow program. Any other masked light, one with a gel or a spot cone,
    // gets the light-mask program.
    const ShaderProgram& mask = mPrograms[light.mCastShadows
                                              ? (light.mSize > 0.0f ? PROGRAM_AREA_SHADOW_MASK : PROGRAM_SHADOW_MASK)
                                              : PROGRAM_LIGHT_MASK];
    if (!mask.valid())
        return;
    const FrameBacking& backing = mOwner.mBacking;
    const bool flipY = cpr::Render::getContext()->renderTargetFlipY;
    const bool spot = light.mType == Light::LIGHT_SPOT;
    // For a spot light with vignette 0.1 and sharpness s, this gives (0.2, 0.1, s). Any other
    // light gets (0, 0, 1).
    const float vignette[3] = {spot ? 2.0f * light.mSpotVignette : 0.0f, spot ? light.mSpotVignette : 0.0f,
                               spot ? light.mSpotSharpness : 1.0f};
    const cpr::Texture* noise = mOwner.getNoiseTexture();
    float noiseScaleBias[4];
    // A missing noise texture counts as 1 by 1 for the tiling parameters, as in the occlusion
    // step.
    state.mOptions->mView.computeTiledNoise(noise ? noise->getDesc().width : 1, noise ? noise->getDesc().height : 1,
                                            noiseScaleBias);
    const float t = light.mGelTiling;
    // With tiling 2, a normal target gets (2, 2, 0, 0). A flipped target gets (2, -2, 0, 2), so v
    // maps to 2(1 - v) and the gel is mirrored back upright.
    const float gelTile[4] = {t, flipY ? -t : t, 0.0f, flipY ? t : 0.0f};
    const cpr::TextureDesc& map = backing.mShadowMapTexture.getDesc();
    // The size is read from the texture itself, so it follows whichever shadow map size the
    // backing was made with.
    const float mapSize[2] = {float(map.width), float(map.height)};
    mask.bind();
    cpr::Render::setParamTex(mask.param(MASK_DEPTH), &backing.mLinearDepthTexture);
    cpr::Render::setParamTex(mask.param(MASK_SHADOW_MAP), &backing.mShadowMapTexture);
    cpr::Render::setParamTex(mask.param(MASK_ROTATION_NOISE), noise);
    // Without a gel, the white texture stands in, so the gel factor does not darken the mask.
    cpr::Render::setParamTex(mask.param(MASK_GEL), light.mGel ? &light.mGel->getTexture() : mOwner.getWhiteTexture());
    cpr::Render::setParam44f(mask.param(MASK_SHADOW_MATRIX), space.shadow.m);
    cpr::Render::setParam44f(mask.param(MASK_SHADOW_TEXTURE_MATRIX), space.shadowTexture.m);
    cpr::Render::setParam4f(mask.param(MASK_UNPROJECT), space.unproject);
    // The shader receives half of the light's mSize.
    cpr::Render::setParam1f(mask.param(MASK_LIGHT_SIZE), 0.5f * light.mSize);
    cpr::Render::setParam3f(mask.param(MASK_VIGNETTE), vignette);
    cpr::Render::setParam4f(mask.param(MASK_ROTATION_NOISE_SCALE_BIAS), noiseScaleBias);
    cpr::Render::setParam4f(mask.param(MASK_GEL_TILE), gelTile);
    cpr::Render::setParam2f(mask.param(MASK_SHADOW_MAP_SIZE), mapSize);
    cpr::Render::setParam44f(mask.param(MASK_VIEW_PROJECTION), space.viewProjection);
    cpr::Render::setParam4f(mask.param(MASK_FRUSTUM_CORNERS), corners, sFrustumCornerCount);
    cpr::Render::draw(sLightVolumeVertexCount);
}

void ShadowRender::drawContactShadow(const Light& light, const MaskSpace& space, const float* corners) const
{
    const ShaderProgram& contact = mPrograms[PROGRAM_CONTACT_SHADOW];
    if (!contact.valid())
        return;
    const FrameBacking& backing = mOwner.mBacking;
    // Towards the light (w 0) or the light's position (w 1), in view space.
    const vect lightPosition =
        matrix(cpr::Mat::getView()) * light.mWorldMatrix.getColumn(light.mType == Light::LIGHT_DIRECTIONAL ? 2 : 3);
    // Multiply blend makes the contact pass darken what the volume draw wrote, and it cannot
    // brighten it. It is popped after the draw.
    cpr::Render::pushBlendState(&mOwner.getBlendState(SceneRender::BLEND_MULTIPLY));
    contact.bind();
    cpr::Render::setParam4f(contact.param(CONTACT_FRUSTUM_CORNERS), corners, sFrustumCornerCount);
    cpr::Render::setParam44f(contact.param(CONTACT_VIEW_PROJECTION), space.viewProjection);
    cpr::Render::setParam4f(contact.param(CONTACT_UNPROJECT), space.unproject);
    cpr::Render::setParam4f(contact.param(CONTACT_LIGHT_POSITION), &lightPosition.x);
    cpr::Render::setParam44f(contact.param(CONTACT_PROJECTION), space.cameraProjection);
    // The contact pass receives the light clip matrix without the texture bias, unlike the mask's
    // shadow texture matrix.
    cpr::Render::setParam44f(contact.param(CONTACT_SHADOW_MATRIX), space.lightClip.m);
    cpr::Render::setParamTex(contact.param(CONTACT_DEPTH), &backing.mLinearDepthTexture);
    cpr::Render::setParamTex(contact.param(CONTACT_NORMAL), &backing.mNormalTexture);
    cpr::Render::draw(sLightVolumeVertexCount);
    cpr::Render::popBlendState();
}

} // namespace vesk
