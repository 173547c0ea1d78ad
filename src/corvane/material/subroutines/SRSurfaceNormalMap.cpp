/*
 * Drives the normal-map shader snippet. The constructor loads the flat-normal fallback and
 * registers the editable fields. build adds the "surface/normalMap" snippet, and link looks up
 * that snippet's uniforms for one pass. bind then uploads the current field values through the
 * handles that link stored for the same pass, so link must run for a pass before bind. The
 * parallax subclass calls these base methods and reuses getNormalTexture.
 */
#include "corvane/material/subroutines/SRSurfaceNormalMap.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// MikkTSpace and 3ds Max tangents are what the maps were baked against:
// made orthogonal again they would no longer match.
constexpr int sTangentMethodMikk = 1;
constexpr int sTangentMethod3dsMax = 3;

} // namespace

SRSurfaceNormalMap::SRSurfaceNormalMap(const Init& init) : MaterialSubroutine(init)
{
    // Loaded per instance so that getNormalTexture always has a texture to return when no normal
    // map has been assigned.
    mFlatNormal = MaterialTextures::loadData(MaterialTextures::sFlatNormal, cpr::TextureDesc());
    addField(new MatFieldTexture("Normal Map", mNormalMap, MaterialTextures::dataMap(), MaterialTextures::sMapFlags),
             true, false);
    addField(new MatFieldBool("Scale & Bias", mScaleBias), false, false);
    addField(new MatFieldBool("Flip X", mFlip[0]), false, false);
    addField(new MatFieldBool("Flip Y", mFlip[1]), false, false);
    addField(new MatFieldBool("Flip Z", mFlip[2]), true, false);
    addField(new MatFieldBool("Object Space", mObjectSpace), true, false);
}

void SRSurfaceNormalMap::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "surface/normalMap");
}

void SRSurfaceNormalMap::link(MaterialPass pass, cpr::Shader* shader)
{
    mObjectSpaceHandle[pass] = shader->getParameter("uNormalMapObjectSpace");
    mNormalMapHandle[pass] = shader->getParameter("tNormalMap");
    mScale[pass] = shader->getParameter("uNormalMapScale");
    mBias[pass] = shader->getParameter("uNormalMapBias");
    mOrthogonalize[pass] = shader->getParameter("uNormalMapOrthogonalize");
}

void SRSurfaceNormalMap::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // The selector is one-hot: tangent space sends (1, 0, 0) and "Object Space" sends (0, 1, 0);
    // the third component is always 0.
    const float objectSpace[3] = {mObjectSpace ? 0.0f : 1.0f, mObjectSpace ? 1.0f : 0.0f, 0.0f};
    cpr::Render::setParam3f(mObjectSpaceHandle[pass], objectSpace);
    cpr::Render::setParamTex(mNormalMapHandle[pass], getNormalTexture());
    float scale[3], bias[3];
    // Per the header's rule, with "Scale & Bias" on and only Flip Y set, scale is (2, -2, 2) and
    // bias is (-1, 1, -1). A stored y of 0.25 then reads -2 * 0.25 + 1 = 0.5.
    scaleBias(mScaleBias, mFlip, scale, bias);
    cpr::Render::setParam3f(mScale[pass], scale);
    cpr::Render::setParam3f(mBias[pass], bias);
    // Only tangents from the two baked methods turn orthogonalizing off (0). Every other tangent
    // method sends 1.
    const bool baked = state.mTangentMethod == sTangentMethodMikk || state.mTangentMethod == sTangentMethod3dsMax;
    cpr::Render::setParam1f(mOrthogonalize[pass], baked ? 0.0f : 1.0f);
}

void SRSurfaceNormalMap::scaleBias(bool on, const bool flips[3], float scale[3], float bias[3])
{
    // With "Scale & Bias" off, scale 1 and bias 0 pass the stored texel through unchanged, apart
    // from any flipped signs.
    SubroutineValues::signedTriple(on ? 2.0f : 1.0f, flips, scale);
    SubroutineValues::signedTriple(on ? -1.0f : 0.0f, flips, bias);
}

const cpr::Texture* SRSurfaceNormalMap::getNormalTexture() const
{
    return MaterialTextures::choose(mNormalMap, mFlatNormal);
}

} // namespace vesk
