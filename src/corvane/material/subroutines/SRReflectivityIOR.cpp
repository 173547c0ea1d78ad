/*
 * Drives reflectivity from refractive indices: the constructor loads a white fallback and exposes
 * the index map, the index and its hue. build adds one snippet in every pass, and bind sends the
 * map, the surface index per channel and the scene's medium index to the handles link fetched for
 * that pass.
 */
#include "corvane/material/subroutines/SRReflectivityIOR.h"

#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRReflectivityIOR::SRReflectivityIOR(const Init& init) : MaterialSubroutine(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    addField(new MatFieldTexture("Index Map", mIndexMap, MaterialTextures::dataMap(), MaterialTextures::sMapFlags),
             true, false);
    addField(new MatFieldFloat("Index", mIndex, 1.0f, 8.0f, 2.0f, MatField::ROLE_VALUE), false, false);
    addField(new MatFieldColor("Index Hue", mIndexHue, MatField::ROLE_FACTOR), true, true);
}

void SRReflectivityIOR::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "reflectivity/refractiveIndex");
}

void SRReflectivityIOR::link(MaterialPass pass, cpr::Shader* shader)
{
    mIndexMapHandle[pass] = shader->getParameter("tReflectivityRefractiveIndex");
    mSurfaceIndex[pass] = shader->getParameter("uReflectivitySurfaceIndex");
    mMediumIndex[pass] = shader->getParameter("uReflectivityMediumIndex");
}

void SRReflectivityIOR::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // Without an index map the white texture is bound.
    cpr::Render::setParamTex(mIndexMapHandle[pass], MaterialTextures::choose(mIndexMap, mWhite));
    // A white hue gives the index in every channel, a black channel 1 (no
    // reflection against air).
    sendBlends(mSurfaceIndex[pass], 1.0f, mIndex, mIndexHue);
    // The medium's index is read from the scene state on every bind, so changing it needs no
    // rebuild.
    cpr::Render::setParam1f(mMediumIndex[pass], state.mRefractiveIndex);
}

} // namespace vesk
