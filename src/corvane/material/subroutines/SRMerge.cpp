/*
 * Supplies, for each pass shader, the pass's merge snippet and the transforms the merged shader
 * needs. build adds the snippet chosen by pass index, and link stores that shader's uniform
 * handles in per-pass slots. bind then sends the model-view-projection, a viewport scale/bias and
 * the light-space transforms, plus a wire colour in the wireframe pass and the mask texture in the
 * direct-light pass. bind reads handles that link filled, so link must have run for a pass before
 * that pass is bound.
 */
#include "corvane/material/subroutines/SRMerge.h"

#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/platform/core/matrix.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// Indexed directly by MaterialPass, so the entry order has to follow the pass enumeration.
const char* const sMergeSnippets[PASS_COUNT] = {
    "merge/depthNormalMerge", "merge/imageLightMerge", "merge/directLightMerge", "merge/reflectionMerge",
    "merge/wireframeMerge",   "merge/shadowMapMerge",  "merge/exportMerge"};

} // namespace

SRMerge::SRMerge(const Init& init) : MaterialSubroutine(init)
{
    // Each set bit asks for the pass of that index; the other passes are not requested by this
    // subroutine.
    mDesiredPasses = 1 << PASS_DEPTH_NORMAL | 1 << PASS_WIREFRAME | 1 << PASS_SHADOW_MAP;
}

void SRMerge::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    addSnippet(desc, sMergeSnippets[pass]);
}

void SRMerge::link(MaterialPass pass, cpr::Shader* shader)
{
    mModelLightMatrix[pass] = shader->getParameter("uModelLightMatrix");
    mLightSpaceCameraPosition[pass] = shader->getParameter("uLightSpaceCameraPosition");
    mModelInverseTransposeLightMatrix[pass] = shader->getParameter("uModelInverseTransposeLightMatrix");
    mModelViewProjectionMatrix[pass] = shader->getParameter("uModelViewProjectionMatrix");
    mScreenTexCoordScaleBias[pass] = shader->getParameter("uScreenTexCoordScaleBias");
    // Only one pass uses each of these two uniforms, so each has a single handle instead of a
    // per-pass table.
    if (pass == PASS_WIREFRAME)
        mWireframeColor = shader->getParameter("uWireframeColor");
    if (pass == PASS_DIRECT_LIGHT)
        mShadow = shader->getParameter("tShadow");
}

void SRMerge::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // bindLightSpace can return early, but the uniforms after it are set regardless.
    bindLightSpace(pass, state);
    cpr::Render::setParam44f(mModelViewProjectionMatrix[pass], cpr::Mat::getModelViewProjection());
    const cpr::Rect& view = cpr::Render::getViewRect();
    // Maps window coordinates of the viewport to 0..1.
    const float scaleBias[4] = {1.0f / float(uint32_t(view.width)), 1.0f / float(uint32_t(view.height)),
                                -float(view.x), -float(view.y)};
    // For a viewport at x 100 and width 800 this sends a scale of 1/800 = 0.00125 and a bias of
    // -100.
    cpr::Render::setParam4f(mScreenTexCoordScaleBias[pass], scaleBias);
    if (pass == PASS_WIREFRAME)
        cpr::Render::setParam4f(mWireframeColor, state.mWireColor);
    if (pass == PASS_DIRECT_LIGHT)
        cpr::Render::setParamTex(mShadow, state.mMaskTexture);
}

void SRMerge::bindLightSpace(MaterialPass pass, const SceneRenderState& state) const
{
    const matrix model(cpr::Mat::getModel());
    const float* inverseView = cpr::Mat::getInverseView();
    // Elements 12 to 14 of the inverse view hold its translation, which is the camera's world
    // position.
    const vect camera(inverseView[12], inverseView[13], inverseView[14], 1.0f);
    matrix modelLight;
    matrix inverseTranspose;
    vect cameraLight;
    switch (pass) {
    case PASS_IMAGE_LIGHT: {
        if (!state.mSkyLight)
            return;
        const matrix& light = state.mSkyLight->mLightMatrix;
        // The image-light pass works in the sky light's space, so model, normal transform and
        // camera are all carried through mLightMatrix.
        modelLight = light.mul44(model);
        inverseTranspose = light.mul44(matrix(cpr::Mat::getInverseModelTranspose()));
        cameraLight = light * camera;
        break;
    }
    case PASS_DEPTH_NORMAL:
    case PASS_REFLECTION:
    case PASS_SHADOW_MAP:
        // These passes light in view space, where the camera is the origin.
        modelLight = matrix(cpr::Mat::getModelView());
        inverseTranspose = matrix(cpr::Mat::getInverseModelViewTranspose());
        cameraLight = vect(0.0f, 0.0f, 0.0f, 1.0f);
        break;
    default:
        // Every other pass, including direct light and wireframe, works in world space: the model
        // matrix alone and the world camera position.
        modelLight = model;
        inverseTranspose = matrix(cpr::Mat::getInverseModelTranspose());
        cameraLight = camera;
        break;
    }
    // Only x, y and z are sent; the w of the homogeneous camera point is dropped.
    const float cameraPosition[3] = {cameraLight.x, cameraLight.y, cameraLight.z};
    cpr::Render::setParam44f(mModelLightMatrix[pass], modelLight.m);
    cpr::Render::setParam44f(mModelInverseTransposeLightMatrix[pass], inverseTranspose.m);
    cpr::Render::setParam3f(mLightSpaceCameraPosition[pass], cameraPosition);
}

} // namespace vesk
