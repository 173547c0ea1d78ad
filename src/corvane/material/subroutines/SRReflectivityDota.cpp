/*
 * Sets up the Dota-style reflectivity: a second mask whose channels are switched on or off one by
 * one, plus specular exponent, scale and tint and rim-light scale and tint. build adds the same
 * snippet in every pass, and link fetches per-pass handles that bind then fills from the fields.
 */
#include "corvane/material/subroutines/SRReflectivityDota.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRReflectivityDota::SRReflectivityDota(const Init& init) : MaterialSubroutine(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    addField(new MatFieldTexture("Mask 2", mMask2, MaterialTextures::dataMap(), MaterialTextures::sMapFlags), true,
             false);
    const char* const switches[4] = {"R (Spec)", "G (Rim)", "B (Tint)", "A (Exp)"};
    for (int channel = 0; channel < 4; ++channel)
        addField(new MatFieldBool(switches[channel], mMask2Enable[channel]), channel == 3, false);
    addField(new MatFieldFloat("Specular Exponent", mSpecularExponent, 1.0f, 512.0f, 3.0f, MatField::ROLE_VALUE), true,
             false);
    addField(new MatFieldFloat("Specular Scale", mSpecularScale, 0.0f, 1.0f, 1.0f, MatField::ROLE_STRENGTH), false,
             false);
    addField(new MatFieldColor("Specular Tint", mSpecularTint, MatField::ROLE_COLOR), true, true);
    addField(new MatFieldFloat("Rim Light Scale", mRimLightScale, 0.0f, 1.0f, 1.0f, MatField::ROLE_STRENGTH), false,
             false);
    addField(new MatFieldColor("Rim Light Tint", mRimLightTint, MatField::ROLE_COLOR), true, true);
}

void SRReflectivityDota::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "reflectivity/dota");
}

void SRReflectivityDota::link(MaterialPass pass, cpr::Shader* shader)
{
    mMask2Handle[pass] = shader->getParameter("tDotaMask2");
    mExponent[pass] = shader->getParameter("uDotaSpecularExponent");
    mSpecularScaleHandle[pass] = shader->getParameter("uDota2SpecularScale");
    mRimLightScaleHandle[pass] = shader->getParameter("uDota2RimLightScale");
    mMask2EnableHandle[pass] = shader->getParameter("uDotaMask2Enable");
}

void SRReflectivityDota::bind(MaterialPass pass, const SceneRenderState&) const
{
    // Without a chosen mask the white texture is bound, so every channel reads 1.
    cpr::Render::setParamTex(mMask2Handle[pass], MaterialTextures::choose(mMask2, mWhite));
    cpr::Render::setParam1f(mExponent[pass], mSpecularExponent);
    // The tint and its scale go out together through one uniform.
    sendColor(mSpecularScaleHandle[pass], mSpecularTint, mSpecularScale);
    // The rim light is part of the sky's light, not of each light's.
    sendColor(mRimLightScaleHandle[pass], mRimLightTint, pass == PASS_IMAGE_LIGHT ? mRimLightScale : 0.0f);
    // Each switch becomes 1 or 0 in a vec4 the shader can weigh the mask's channels with: switches
    // on, off, on, on give (1, 0, 1, 1).
    float enable[4];
    for (int channel = 0; channel < 4; ++channel)
        enable[channel] = mMask2Enable[channel] ? 1.0f : 0.0f;
    cpr::Render::setParam4f(mMask2EnableHandle[pass], enable);
}

} // namespace vesk
