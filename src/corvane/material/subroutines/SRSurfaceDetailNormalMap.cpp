/*
 * Adds a detail normal map on top of the base normal map: the base constructor's fields come
 * first, then the detail map, its UV set, flips, tiling and offset, and a weight map with its
 * channel and factor. Each of build, link and bind runs the base's step as well as its own, so the
 * detail uniforms are set alongside the base ones for the same pass.
 */
#include "corvane/material/subroutines/SRSurfaceDetailNormalMap.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldEnum.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRSurfaceDetailNormalMap::SRSurfaceDetailNormalMap(const Init& init) : SRSurfaceNormalMap(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    const cpr::TextureDesc map = MaterialTextures::dataMap();
    const uint32_t flags = MaterialTextures::sMapFlags;
    // The twins of the base's switches carry a suffix: the text keeps both.
    addField(new MatFieldTexture("Detail Normal Map", mDetailNormalMap, map, flags), false, false);
    addField(new MatFieldEnum("UV Set", mUVSet, SubroutineValues::sUVSetNames), true, false);
    addField(new MatFieldBool("Scale & Bias;detail", mDetailScaleBias), false, false);
    addField(new MatFieldBool("Flip X;detail", mDetailFlip[0]), false, false);
    addField(new MatFieldBool("Flip Y;detail", mDetailFlip[1]), false, false);
    addField(new MatFieldBool("Flip Z;detail", mDetailFlip[2]), true, false);
    addField(new MatFieldFloat("Detail Tiling", mDetailTiling, 1.0f, 40.0f, 2.0f, MatField::ROLE_VALUE), true, false);
    addField(new MatFieldFloat("Detail Offset", mDetailOffset, 0.0f, 1.0f, 1.0f, MatField::ROLE_VALUE), true, false);
    addField(new MatFieldTexture("Detail Weight Map", mDetailWeightMap, map, flags), false, false);
    addField(new MatFieldEnum("Channel;detail", mDetailChannel, SubroutineValues::sChannelNames), true, false);
    addField(new MatFieldFloat("Detail Weight", mDetailWeight, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
}

void SRSurfaceDetailNormalMap::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "surface/detailNormalMap");
    SRSurfaceNormalMap::build(pass, desc);
}

void SRSurfaceDetailNormalMap::link(MaterialPass pass, cpr::Shader* shader)
{
    SRSurfaceNormalMap::link(pass, shader);
    mDetailNormalMapHandle[pass] = shader->getParameter("tDetailNormalMap");
    mDetailWeightMapHandle[pass] = shader->getParameter("tDetailWeightMap");
    mTiling[pass] = shader->getParameter("uDetailTiling");
    mWeight[pass] = shader->getParameter("uDetailWeight");
    mWeightSwizzle[pass] = shader->getParameter("uDetailWeightSwizzle");
    mUseSecondaryUV[pass] = shader->getParameter("uDetailUseSecondaryUV");
    mScale[pass] = shader->getParameter("uDetailNormalMapScale");
    mBias[pass] = shader->getParameter("uDetailNormalMapBias");
}

void SRSurfaceDetailNormalMap::bind(MaterialPass pass, const SceneRenderState& state) const
{
    SRSurfaceNormalMap::bind(pass, state);
    // Without a detail map the flat normal texture, mFlatNormal, is bound; without a weight map,
    // white.
    cpr::Render::setParamTex(mDetailNormalMapHandle[pass], MaterialTextures::choose(mDetailNormalMap, mFlatNormal));
    cpr::Render::setParamTex(mDetailWeightMapHandle[pass], MaterialTextures::choose(mDetailWeightMap, mWhite));
    // Tiling and offset share one vec4: tiling 4 and offset 0.25 give (4, 4, 0.25, 0.25), the same
    // on both axes.
    const float tiling[4] = {mDetailTiling, mDetailTiling, mDetailOffset, mDetailOffset};
    cpr::Render::setParam4f(mTiling[pass], tiling);
    sendFactors(mWeight[pass], &mDetailWeight, 1);
    // Only UV set 1 selects the secondary coordinates; any other index sends 0.
    cpr::Render::setParam1f(mUseSecondaryUV[pass], mUVSet == 1 ? 1.0f : 0.0f);
    float scale[3], bias[3];
    // The inherited helper turns the detail switches into per-axis scale and bias, separate from
    // the base map's own switches.
    scaleBias(mDetailScaleBias, mDetailFlip, scale, bias);
    cpr::Render::setParam3f(mScale[pass], scale);
    cpr::Render::setParam3f(mBias[pass], bias);
    float swizzle[4];
    // The weight channel becomes a one-hot vec4; index 0 gives (1, 0, 0, 0).
    SubroutineValues::oneHot(mDetailChannel, swizzle);
    cpr::Render::setParam4f(mWeightSwizzle[pass], swizzle);
}

} // namespace vesk
