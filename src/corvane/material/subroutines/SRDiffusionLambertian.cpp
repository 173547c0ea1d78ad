/*
 * Adds the Lambertian shader snippet for the image-light and direct-light passes. When the direct
 * pass links, it looks up the light-colour uniform, and at bind time it sends the current light's
 * colour divided by pi. The shared diffuse light is linked and bound in every pass, ahead of the
 * pass checks.
 */
#include "corvane/material/subroutines/SRDiffusionLambertian.h"

#include "corvane/material/frame/SceneRenderState.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// 1/pi, the normalisation of a Lambertian lobe.
constexpr float sInversePi = 0.31830987f;

} // namespace

SRDiffusionLambertian::SRDiffusionLambertian(const Init& init) : MaterialSubroutine(init)
{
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
    // Runs before the pass check, so the diffuse light also finds its parameters in the
    // image-light pass.
    mDiffuseLight.link(pass, shader);
    if (pass == PASS_DIRECT_LIGHT)
        mLambert = shader->getParameter("uLambert");
}

void SRDiffusionLambertian::bind(MaterialPass pass, const SceneRenderState& state) const
{
    mDiffuseLight.bind(pass, state);
    // With no light in the state, only mDiffuseLight is bound and uLambert is left unset.
    if (pass == PASS_DIRECT_LIGHT && state.mLight) {
        float lambert[3];
        state.mLight->getShaderColor(lambert);
        // A light colour of 1 per channel is sent as about 0.318.
        for (float& channel : lambert)
            channel *= sInversePi;
        cpr::Render::setParam3f(mLambert, lambert);
    }
}

} // namespace vesk
