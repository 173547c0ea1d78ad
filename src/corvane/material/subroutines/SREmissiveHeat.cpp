/*
 * Black-body glow. The constructor loads a colour ramp indexed by mireds plus a white fallback,
 * adds heat-map and temperature fields, and asks only for the image-light pass. Link and bind act
 * only in that pass, filling single handles. Bind sends the ramp, the heat map and a range vector
 * holding the minimum temperature, the temperature and the scaled intensity.
 */
#include "corvane/material/subroutines/SREmissiveHeat.h"

#include <algorithm>

#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// Indexed as described by sSpectrumMireds: 2000 K is 500 mireds, which is u = 0.5.
const char* const sSpectrumPath = "data/texture/planckian_locus_mireds.tga";
// Brightness of the glow per unit of Intensity.
constexpr float sIntensityScale = 25.0f;

cpr::TextureDesc spectrumRamp()
{
    cpr::TextureDesc desc;
    // The ramp holds colours, so it is read as sRGB.
    desc.sRGB = true;
    // Clamping keeps u outside 0..1 at the ramp's ends; for example, temperatures below 1000 K
    // give u above 1.
    desc.sampler.wrap[0] = desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    return desc;
}

} // namespace

SREmissiveHeat::SREmissiveHeat(const Init& init) : MaterialSubroutine(init)
{
    mSpectrum = MaterialTextures::loadData(sSpectrumPath, spectrumRamp());
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    // With no heat map, white is sent, so the whole surface takes the top of the range.
    addField(new MatFieldTexture("Heat Map", mHeatMap, MaterialTextures::dataMap(), MaterialTextures::sMapFlags), true,
             false);
    addField(new MatFieldFloat("Intensity", mIntensity, 0.0f, 10.0f, 3.0f, MatField::ROLE_STRENGTH), true, false);
    addField(new MatFieldFloat("Temperature (K)", mTemperature, 0.0f, 10000.0f, 2.0f, MatField::ROLE_VALUE), true,
             false);
    addField(
        new MatFieldFloat("Minimum Temperature (K)", mMinimumTemperature, 0.0f, 10000.0f, 2.0f, MatField::ROLE_VALUE),
        true, false);
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT;
}

void SREmissiveHeat::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT)
        addSnippet(desc, "emissive/heat");
}

void SREmissiveHeat::link(MaterialPass pass, cpr::Shader* shader)
{
    // The handles are single values, set only while this pass links.
    if (pass != PASS_IMAGE_LIGHT)
        return;
    mSpectrumHandle = shader->getParameter("tEmissiveHeatSpectrum");
    mHeatMapHandle = shader->getParameter("tEmissiveHeatMap");
    mRange = shader->getParameter("uEmissiveHeatRange");
}

void SREmissiveHeat::bind(MaterialPass pass, const SceneRenderState&) const
{
    if (pass != PASS_IMAGE_LIGHT)
        return;
    cpr::Render::setParamTex(mSpectrumHandle, mSpectrum ? &mSpectrum->getTexture() : nullptr);
    cpr::Render::setParamTex(mHeatMapHandle, MaterialTextures::choose(mHeatMap, mWhite));
    // The minimum is capped at the temperature: a minimum of 3000 with a temperature of 2000 gives
    // the range 2000 to 2000.
    const float range[3] = {std::min(mMinimumTemperature, mTemperature), mTemperature,
                             boundStrength(mIntensity * sIntensityScale)};
    cpr::Render::setParam3f(mRange, range);
}

} // namespace vesk
