/*
 * Base-colour subroutine with one editor field for the map and one for the colour, one snippet for
 * every pass, and per-pass handles for the map and the colour that bind fills. An unset map is
 * replaced by the loaded white texture, so the colour alone then sets the result.
 */
#include "corvane/material/subroutines/SRAlbedoMap.h"

#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRAlbedoMap::SRAlbedoMap(const Init& init) : MaterialSubroutine(init)
{
    // Loaded by the constructor as the fallback for an unset map.
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    addField(new MatFieldTexture("Albedo Map", mAlbedoMap, MaterialTextures::colorMap(), MaterialTextures::sMapFlags),
             false, false);
    addField(new MatFieldColor("Color", mColor, MatField::ROLE_COLOR), true, false);
}

void SRAlbedoMap::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "albedo/albedoMap");
}

void SRAlbedoMap::link(MaterialPass pass, cpr::Shader* shader)
{
    // Handles are indexed by pass, so each compiled pass keeps its own.
    mAlbedoMapHandle[pass] = shader->getParameter("tAlbedoMap");
    mAlbedoMapColor[pass] = shader->getParameter("uAlbedoMapColor");
}

void SRAlbedoMap::bind(MaterialPass pass, const SceneRenderState&) const
{
    cpr::Render::setParamTex(mAlbedoMapHandle[pass], MaterialTextures::choose(mAlbedoMap, mWhite));
    sendColor(mAlbedoMapColor[pass], mColor);
}

} // namespace vesk
