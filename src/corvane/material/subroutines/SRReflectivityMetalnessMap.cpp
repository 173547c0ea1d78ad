/*
 * Turns a metalness map into reflectivity: the constructor exposes the map, its channel, a
 * metalness factor and an invert switch. bind sends the map with a white fallback, a scale and
 * bias made from the factor and the invert switch, and a one-hot swizzle that picks the channel.
 * Choosing a new map resets the factor to 1 through onNewMap.
 */
#include "corvane/material/subroutines/SRReflectivityMetalnessMap.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldEnum.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRReflectivityMetalnessMap::SRReflectivityMetalnessMap(const Init& init) : MaterialSubroutine(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    MatFieldTexture* map =
        new MatFieldTexture("Metalness Map", mMetalnessMap, MaterialTextures::colorMap(), MaterialTextures::sMapFlags);
    // onNewMap casts its untyped argument back to this class, so the pointer passed here must be
    // this subroutine.
    map->setHandler(onNewMap, this);
    addField(map, false, false);
    addField(new MatFieldEnum("Channel", mChannel, SubroutineValues::sChannelNames), true, false);
    addField(new MatFieldFloat("Metalness", mMetalness, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldBool("Invert", mInvert), true, false);
}

void SRReflectivityMetalnessMap::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "reflectivity/metalnessMap");
}

void SRReflectivityMetalnessMap::link(MaterialPass pass, cpr::Shader* shader)
{
    mMetalnessMapHandle[pass] = shader->getParameter("tMetalnessMap");
    mScaleBias[pass] = shader->getParameter("uMetalnessScaleBias");
    mSwizzle[pass] = shader->getParameter("uMetalnessSwizzle");
}

void SRReflectivityMetalnessMap::bind(MaterialPass pass, const SceneRenderState&) const
{
    cpr::Render::setParamTex(mMetalnessMapHandle[pass], MaterialTextures::choose(mMetalnessMap, mWhite));
    float scaleBias[2], swizzle[4];
    SubroutineValues::scaleBias(mMetalness, mInvert, scaleBias);
    // Channel index 2 gives (0, 0, 1, 0), picking the map's third component.
    SubroutineValues::oneHot(mChannel, swizzle);
    cpr::Render::setParam2f(mScaleBias[pass], scaleBias);
    cpr::Render::setParam4f(mSwizzle[pass], swizzle);
}

void SRReflectivityMetalnessMap::onNewMap(Control*, void* subroutine)
{
    // Only the factor is reset; invert and channel keep their values.
    static_cast<SRReflectivityMetalnessMap*>(subroutine)->mMetalness = 1.0f;
}

} // namespace vesk
