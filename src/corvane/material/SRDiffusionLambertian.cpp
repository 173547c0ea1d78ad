/*
 * Lambertian diffuse lighting: it asks for the image-light and direct-light passes, adds one
 * snippet per pass, looks up that pass's parameters when linking and sets them from the scene
 * state when binding.
 */
#include "corvane/material/SRDiffusionLambertian.h"

#include "corvane/material/SceneRenderState.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// 1/π, the Lambertian normalisation applied to the light's brightness.
constexpr float sInversePi = 0.31830987f;

} // namespace

SRDiffusionLambertian::SRDiffusionLambertian(const Init& init) : MaterialSubroutine(init)
{
    // One bit per pass, indexed by the pass value.
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT | 1 << PASS_DIRECT_LIGHT;
}

void SRDiffusionLambertian::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT)
        addSnippet(desc, "diffusion/imageLambertian");
    if (pass == PASS_DIRECT_LIGHT)
        addSnippet(desc, "diffusion/directLambertian");
}

void SRDiffusionLambertian::link(MaterialPass pass, cpr::Shader* shader)
{
    // Each pass looks up only the parameters its own snippet uses; bind sets the same handles.
    if (pass == PASS_DIRECT_LIGHT) {
        mLightParams = Light::getShaderParams(shader);
        mLambert = shader->getParameter("uLambert");
    }
    if (pass == PASS_IMAGE_LIGHT) {
        mOcclusion = shader->getParameter("tOcclusion");
        mDiffuseLightSphere = shader->getParameter("uDiffuseLightSphere");
    }
}

void SRDiffusionLambertian::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // With no light in the state the direct pass sets nothing.
    if (pass == PASS_DIRECT_LIGHT && state.mLight) {
        const Light& light = *state.mLight;
        light.setShaderParams(mLightParams);
        // Brightness 2 and colour (1, 0.5, 0) give scale ≈ 0.637 and uLambert ≈ (0.637, 0.318, 0).
        const float scale = light.mBrightness * sInversePi;
        const float lambert[3] = {light.mColor[0] * scale, light.mColor[1] * scale, light.mColor[2] * scale};
        cpr::Render::setParam3f(mLambert, lambert);
    }
    if (pass == PASS_IMAGE_LIGHT) {
        cpr::Render::setParamTex(mOcclusion, state.mMaskTexture);
        // Without a sky light only the occlusion texture is set.
        if (state.mSkyLight) {
            const float b = state.mSkyLight->mBrightness;
            // The sky's brightness scales all three colour channels equally with alpha 1;
            // sCoefficientCount vectors are uploaded.
            cpr::Render::setParam4f(mDiffuseLightSphere, state.mSkyLight->mDiffuseEncoding.getShaderParams(b, b, b, 1.0f),
                                    SphereEncoding::sCoefficientCount);
        }
    }
}

} // namespace vesk
