/*
 * Adds a thin-film colour to the reflection: the constructor loads the interference texture and
 * exposes strength and film thickness. build adds the snippet only in passes that
 * SubroutineValues::lit accepts, and bind sends, in those same passes, the strength, the thickness
 * relative to the texture's span and the texture.
 */
#include "corvane/material/subroutines/SRReflectionNewtonsRings.h"

#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

const char* const sInterference = "data/texture/spectruminterference.tga";

} // namespace

SRReflectionNewtonsRings::SRReflectionNewtonsRings(const Init& init) : MaterialSubroutine(init)
{
    cpr::TextureDesc desc;
    // The interference texture holds colours, so it is read as sRGB.
    desc.sRGB = true;
    mInterference = MaterialTextures::loadData(sInterference, desc);
    addField(new MatFieldFloat("Strength", mStrength, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldFloat("Film Thickness (nm)", mThickness, 1.0f, 39000.0f, 5.0f, MatField::ROLE_VALUE), true,
             false);
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT | 1 << PASS_DIRECT_LIGHT;
}

void SRReflectionNewtonsRings::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (SubroutineValues::lit(pass))
        addSnippet(desc, "reflection/newtonsrings");
}

void SRReflectionNewtonsRings::link(MaterialPass pass, cpr::Shader* shader)
{
    mIntensity[pass] = shader->getParameter("uNewtonsRingsIntensity");
    mThicknessHandle[pass] = shader->getParameter("uNewtonsRingsThickness");
    mInterferenceHandle[pass] = shader->getParameter("tNewtonsRingsInterference");
}

void SRReflectionNewtonsRings::bind(MaterialPass pass, const SceneRenderState&) const
{
    if (!SubroutineValues::lit(pass))
        return;
    // The film's colour weighs the reflection as far as the strength says.
    sendFactors(mIntensity[pass], &mStrength, 1);
    // Thickness goes out in spans of the texture: 390 nm gives 1, 780 nm gives 2, and the lowest
    // allowed 1 nm gives about 0.0026.
    cpr::Render::setParam1f(mThicknessHandle[pass], mThickness / mReferenceThickness);
    // When the texture did not load, null is bound.
    cpr::Render::setParamTex(mInterferenceHandle[pass], mInterference ? &mInterference->getTexture() : nullptr);
}

} // namespace vesk
