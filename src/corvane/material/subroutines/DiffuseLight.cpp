/*
 * Links and binds the shader inputs that lit diffusion shares. link looks up parameter handles for
 * the pass being compiled, and bind later fills those handles from the scene render state. link
 * must run for a pass before bind uses it, because every handle starts at -1.
 */
#include "corvane/material/subroutines/DiffuseLight.h"

#include "corvane/material/frame/SceneRenderState.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

void DiffuseLight::link(MaterialPass pass, cpr::Shader* shader)
{
    // Only the direct-light and image-light passes have inputs here; any other pass links nothing.
    if (pass == PASS_DIRECT_LIGHT)
        mLightParams = Light::getShaderParams(shader);
    if (pass == PASS_IMAGE_LIGHT) {
        mOcclusion = shader->getParameter("tOcclusion");
        mDiffuseLightSphere = shader->getParameter("uDiffuseLightSphere");
    }
}

void DiffuseLight::bind(MaterialPass pass, const SceneRenderState& state) const
{
    if (pass == PASS_DIRECT_LIGHT && state.mLight)
        state.mLight->setShaderParams(mLightParams);
    if (pass == PASS_IMAGE_LIGHT) {
        // The occlusion mask is bound even without a sky light; only the sphere encoding needs
        // one.
        cpr::Render::setParamTex(mOcclusion, state.mMaskTexture);
        if (state.mSkyLight) {
            // The sky brightness scales the three colour channels alike and leaves the fourth at
            // 1. The call passes the coefficient count, so the encoding supplies that many
            // four-float values.
            const float b = state.mSkyLight->mBrightness;
            cpr::Render::setParam4f(mDiffuseLightSphere, state.mSkyLight->mDiffuseEncoding.getShaderParams(b, b, b, 1.0f),
                                    SphereEncoding::sCoefficientCount);
        }
    }
}

} // namespace vesk
