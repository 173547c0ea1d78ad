/*
 * Maps a gloss value from one channel of a texture into every pass it is built for. build adds a
 * single snippet, and link stores four uniform handles per pass. bind sends the map, or the white
 * texture, with a scale/bias made from Gloss and Invert, a channel selector and the horizon
 * smoothing factor. Choosing a new map through its field resets Gloss to 1.
 */
#include "corvane/material/subroutines/SRMicrosurfaceGlossMap.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldEnum.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRMicrosurfaceGlossMap::SRMicrosurfaceGlossMap(const Init& init) : MaterialSubroutine(init)
{
    // Loaded once per subroutine so that a texture is available to bind when no gloss map is set.
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    MatFieldTexture* map =
        new MatFieldTexture("Gloss Map", mGlossMap, MaterialTextures::dataMap(), MaterialTextures::sMapFlags);
    // The handler receives this subroutine as its untyped argument; onNewGlossMap casts it back.
    map->setHandler(onNewGlossMap, this);
    addField(map, false, false);
    addField(new MatFieldEnum("Channel", mChannel, SubroutineValues::sChannelNames), true, false);
    addField(new MatFieldFloat("Gloss", mGloss, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldFloat("Horizon Smoothing", mHorizonSmoothing, 0.0f, 1.0f, 0.7f, MatField::ROLE_FACTOR), true,
             false);
    addField(new MatFieldBool("Invert", mInvert), true, false);
}

void SRMicrosurfaceGlossMap::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "microsurface/glossMap");
}

void SRMicrosurfaceGlossMap::link(MaterialPass pass, cpr::Shader* shader)
{
    mGlossMapHandle[pass] = shader->getParameter("tGlossMap");
    mScaleBias[pass] = shader->getParameter("uGlossScaleBias");
    mSwizzle[pass] = shader->getParameter("uGlossSwizzle");
    mHorizonSmooth[pass] = shader->getParameter("uGlossHorizonSmooth");
}

void SRMicrosurfaceGlossMap::bind(MaterialPass pass, const SceneRenderState&) const
{
    // When mGlossMap is empty the white texture is bound in its place.
    cpr::Render::setParamTex(mGlossMapHandle[pass], MaterialTextures::choose(mGlossMap, mWhite));
    float scaleBias[2];
    // Gloss and Invert are folded into a two-float scale and bias instead of being sent
    // separately.
    SubroutineValues::scaleBias(mGloss, mInvert, scaleBias);
    cpr::Render::setParam2f(mScaleBias[pass], scaleBias);
    float swizzle[4];
    // Turns the chosen channel index into four floats with one component set, which picks that
    // channel of the sampled texel.
    SubroutineValues::oneHot(mChannel, swizzle);
    cpr::Render::setParam4f(mSwizzle[pass], swizzle);
    sendFactors(mHorizonSmooth[pass], &mHorizonSmoothing, 1);
}

void SRMicrosurfaceGlossMap::onNewGlossMap(Control*, void* subroutine)
{
    // Only Gloss changes here; Channel and Invert keep whatever the user set.
    static_cast<SRMicrosurfaceGlossMap*>(subroutine)->mGloss = 1.0f;
}

} // namespace vesk
