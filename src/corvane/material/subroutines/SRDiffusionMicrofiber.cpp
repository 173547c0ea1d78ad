/*
 * Cloth diffusion with a fuzz layer. The constructor adds the fuzz fields and asks for the
 * image-light and direct-light passes, and build adds the matching microfiber snippet for each.
 * Link stores per-pass handles for the fuzz map, scatter, occlusion, colour and gloss mask, and
 * bind sends the fuzz settings and then the shared diffuse light. Handles are kept per pass, so a
 * pass must be linked before bind reads its entries.
 */
#include "corvane/material/subroutines/SRDiffusionMicrofiber.h"

#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRDiffusionMicrofiber::SRDiffusionMicrofiber(const Init& init) : MaterialSubroutine(init)
{
    // Sent in place of the fuzz map whenever none is chosen.
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    // The fuzz fields call onNewFresnelMap with this object as its subroutine pointer.
    mFuzz.addFields(*this, onNewFresnelMap, this);
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT | 1 << PASS_DIRECT_LIGHT;
}

void SRDiffusionMicrofiber::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT)
        addSnippet(desc, "diffusion/imageMicrofiber");
    if (pass == PASS_DIRECT_LIGHT)
        addSnippet(desc, "diffusion/directMicrofiber");
}

void SRDiffusionMicrofiber::link(MaterialPass pass, cpr::Shader* shader)
{
    mDiffuseLight.link(pass, shader);
    mMap[pass] = shader->getParameter("tMicrofiberMap");
    mScatter[pass] = shader->getParameter("uMicrofiberScatter");
    mOcclusion[pass] = shader->getParameter("uMicrofiberOcc");
    mColor[pass] = shader->getParameter("uMicrofiberColor");
    mMaskWithGloss[pass] = shader->getParameter("uMaskWithGloss");
}

void SRDiffusionMicrofiber::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // Only the two passes asked for in the constructor carry microfiber uniforms.
    if (pass != PASS_IMAGE_LIGHT && pass != PASS_DIRECT_LIGHT)
        return;
    cpr::Render::setParamTex(mMap[pass], MaterialTextures::choose(mFuzz.mMap, mWhite));
    sendColor(mColor[pass], mFuzz.mColor, mFuzz.mFuzz);
    sendFactors(mOcclusion[pass], &mFuzz.mOcclusion, 1);
    // The shader takes the flag as a float, 1 or 0.
    cpr::Render::setParam1f(mMaskWithGloss[pass], mFuzz.mMaskWithGloss ? 1.0f : 0.0f);
    // A single light scatters half as far as the whole sky.
    cpr::Render::setParam1f(mScatter[pass], boundFactor(mFuzz.mScatter) * (pass == PASS_DIRECT_LIGHT ? 0.5f : 1.0f));
    mDiffuseLight.bind(pass, state);
}

void SRDiffusionMicrofiber::onNewFresnelMap(Control*, void* subroutine)
{
    // Only the fuzz strength is raised, to 1; colour, scatter and occlusion keep their values.
    static_cast<SRDiffusionMicrofiber*>(subroutine)->mFuzz.mFuzz = 1.0f;
}

} // namespace vesk
