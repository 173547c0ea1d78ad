/*
 * Emissive map. The constructor adds the map, colour, intensity and glow fields and asks only for
 * the image-light pass, and link and bind act only in that pass on single handles. Bind sends the
 * map, with black when none is set, then the colour and the glow, each scaled by the same
 * intensity.
 */
#include "corvane/material/subroutines/SREmissiveMap.h"

#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SREmissiveMap::SREmissiveMap(const Init& init) : MaterialSubroutine(init)
{
    // Black stands in for an unset emissive map.
    mBlack = MaterialTextures::loadData(MaterialTextures::sBlack, cpr::TextureDesc());
    addField(new MatFieldTexture("Emissive Map", mEmissiveMap, MaterialTextures::colorMap(), MaterialTextures::sMapFlags),
             false, false);
    addField(new MatFieldColor("Color", mColor, MatField::ROLE_COLOR), true, false);
    addField(new MatFieldFloat("Intensity", mIntensity, 0.0f, 10.0f, 3.0f, MatField::ROLE_STRENGTH), true, false);
    addField(new MatFieldColor("Glow", mGlow, MatField::ROLE_COLOR), true, false);
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT;
}

void SREmissiveMap::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT)
        addSnippet(desc, "emissive/map");
}

void SREmissiveMap::link(MaterialPass pass, cpr::Shader* shader)
{
    // The handles are single values, so only this pass fills them.
    if (pass != PASS_IMAGE_LIGHT)
        return;
    mMap = shader->getParameter("tEmissiveMap");
    mEmissiveColor = shader->getParameter("uEmissiveColor");
    mEmission = shader->getParameter("uEmission");
}

void SREmissiveMap::bind(MaterialPass pass, const SceneRenderState&) const
{
    if (pass != PASS_IMAGE_LIGHT)
        return;
    cpr::Render::setParamTex(mMap, MaterialTextures::choose(mEmissiveMap, mBlack));
    // The map's colour and the glow share one intensity; only the glow is also sent for a black
    // fallback.
    sendColor(mEmissiveColor, mColor, mIntensity);
    sendColor(mEmission, mGlow, mIntensity);
}

} // namespace vesk
