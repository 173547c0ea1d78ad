/*
 * Exposes the specular-map reflectivity: map, intensity and colour, fresnel strength and colour,
 * and energy conservation. bind sends the map, with white when none is chosen, the colour and the
 * fresnel colour each paired with its strength, and conservation as 1 or 0, all to handles link
 * fetched for the pass. Choosing a new map runs onNewSpecMap.
 */
#include "corvane/material/subroutines/SRReflectivitySpecularMap.h"

#include <algorithm>

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRReflectivitySpecularMap::SRReflectivitySpecularMap(const Init& init) : MaterialSubroutine(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    MatFieldTexture* map =
        new MatFieldTexture("Specular Map", mSpecularMap, MaterialTextures::colorMap(), MaterialTextures::sMapFlags);
    // onNewSpecMap casts its argument back to this class, so the handler is registered with this
    // object.
    map->setHandler(onNewSpecMap, this);
    addField(map, true, false);
    addField(new MatFieldFloat("Intensity", mIntensity, 0.0f, 1.0f, 2.0f, MatField::ROLE_STRENGTH), false, false);
    addField(new MatFieldColor("Color", mColor, MatField::ROLE_COLOR), true, true);
    addField(new MatFieldFloat("Fresnel", mFresnel, 0.0f, 1.0f, 1.5f, MatField::ROLE_STRENGTH), false, false);
    addField(new MatFieldColor("Fresnel Color", mFresnelColor, MatField::ROLE_COLOR), true, true);
    addField(new MatFieldBool("Conserve Energy", mConserveEnergy), true, false);
}

void SRReflectivitySpecularMap::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "reflectivity/specularMap");
}

void SRReflectivitySpecularMap::link(MaterialPass pass, cpr::Shader* shader)
{
    mSpecularMapHandle[pass] = shader->getParameter("tSpecularMap");
    mSpecularColor[pass] = shader->getParameter("uSpecularColor");
    mSpecularFresnel[pass] = shader->getParameter("uSpecularFresnel");
    mSpecularConserve[pass] = shader->getParameter("uSpecularConserve");
}

void SRReflectivitySpecularMap::bind(MaterialPass pass, const SceneRenderState&) const
{
    cpr::Render::setParamTex(mSpecularMapHandle[pass], MaterialTextures::choose(mSpecularMap, mWhite));
    sendColor(mSpecularColor[pass], mColor, mIntensity);
    sendColor(mSpecularFresnel[pass], mFresnelColor, mFresnel);
    // The switch reaches the shader as a float: 1 when on, 0 when off.
    cpr::Render::setParam1f(mSpecularConserve[pass], mConserveEnergy ? 1.0f : 0.0f);
}

void SRReflectivitySpecularMap::onNewSpecMap(Control*, void* subroutine)
{
    SRReflectivitySpecularMap& specular = *static_cast<SRReflectivitySpecularMap*>(subroutine);
    specular.mIntensity = 1.0f;
    // Intensity 1 and a white colour leave the map's own values as the reflectivity; the fresnel
    // fields and the conserve switch keep what they had.
    std::fill(specular.mColor, specular.mColor + 3, 1.0f);
}

} // namespace vesk
