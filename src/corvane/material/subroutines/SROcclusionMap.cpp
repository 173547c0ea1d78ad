/*
 * Adds baked occlusion to the image-light and direct-light passes through one shared snippet. In
 * the image-light pass the snippet gets the AMBIENT_OCCLUSION define, and the ambient uniforms are
 * looked up and bound there alone, so they use single handles. The cavity uniforms are looked up
 * per pass and bound in every pass that SubroutineValues::lit accepts. Both maps fall back to a
 * white texture when unset, and an optional vertex-colour channel can feed the ambient term.
 */
#include "corvane/material/subroutines/SROcclusionMap.h"

#include "corvane/material/fields/MatFieldEnum.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// Index 0 means no vertex channel and 1 to 4 select R to A; the trailing nullptr ends the list for
// the enum field.
const char* const sVertexChannels[] = {"-", "R", "G", "B", "A", nullptr};

} // namespace

SROcclusionMap::SROcclusionMap(const Init& init) : MaterialSubroutine(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    // The occlusion and cavity maps share one texture description and one set of flags.
    const cpr::TextureDesc map = MaterialTextures::colorMap();
    const uint32_t flags = MaterialTextures::sMapFlags;
    addField(new MatFieldTexture("Occlusion Map", mOcclusionMap, map, flags), false, false);
    addField(new MatFieldEnum("Channel;occlusion", mOcclusionChannel, SubroutineValues::sChannelNames), true, false);
    addField(new MatFieldFloat("Occlusion", mOcclusion, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldEnum("UV Set", mUVSet, SubroutineValues::sUVSetNames), false, false);
    addField(new MatFieldEnum("Vertex Channel", mVertexChannel, sVertexChannels), true, false);
    addField(new MatFieldTexture("Cavity Map", mCavityMap, map, flags), false, false);
    addField(new MatFieldEnum("Channel;cavity", mCavityChannel, SubroutineValues::sChannelNames), true, false);
    addField(new MatFieldFloat("Diffuse Cavity", mDiffuseCavity, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldFloat("Specular Cavity", mSpecularCavity, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true,
             false);
}

void SROcclusionMap::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT) {
        // Ambient occlusion darkens only the sky's light.
        desc.subroutines.emplace_back("occlusion/occlusionMap");
        desc.subroutines.back().defines.emplace_back("AMBIENT_OCCLUSION", "");
    }
    if (pass == PASS_DIRECT_LIGHT)
        addSnippet(desc, "occlusion/occlusionMap");
}

void SROcclusionMap::link(MaterialPass pass, cpr::Shader* shader)
{
    if (pass == PASS_IMAGE_LIGHT) {
        mAmbientTexture = shader->getParameter("tAmbientOcclusionTexture");
        mAmbientStrength = shader->getParameter("uAmbientOcclusionStrength");
        mAmbientSecondaryUV = shader->getParameter("uAmbientOcclusionUseSecondaryUV");
        mAmbientSwizzle = shader->getParameter("uAmbientOcclusionSwizzle");
        mAmbientVertexSwizzle = shader->getParameter("uAmbientOcclusionVertexSwizzle");
        mAmbientVertexEnable = shader->getParameter("uAmbientOcclusionVertexEnable");
    }
    // Looked up for every linked pass, although only the image-light and direct-light builds add
    // the snippet that uses them.
    mCavityTexture[pass] = shader->getParameter("tCavityTexture");
    mCavityStrength[pass] = shader->getParameter("uCavityStrength");
    mCavitySwizzle[pass] = shader->getParameter("uCavitySwizzle");
}

void SROcclusionMap::bind(MaterialPass pass, const SceneRenderState&) const
{
    // Passes rejected here get no occlusion uniforms at all, neither ambient nor cavity.
    if (!SubroutineValues::lit(pass))
        return;
    if (pass == PASS_IMAGE_LIGHT)
        bindAmbient();
    cpr::Render::setParamTex(mCavityTexture[pass], MaterialTextures::choose(mCavityMap, mWhite));
    float swizzle[4];
    SubroutineValues::oneHot(mCavityChannel, swizzle);
    cpr::Render::setParam4f(mCavitySwizzle[pass], swizzle);
    // Diffuse and specular cavity go out together as one weight pair.
    const float cavities[2] = {mDiffuseCavity, mSpecularCavity};
    sendWeightPairs(mCavityStrength[pass], cavities, 2);
}

void SROcclusionMap::bindAmbient() const
{
    cpr::Render::setParamTex(mAmbientTexture, MaterialTextures::choose(mOcclusionMap, mWhite));
    float swizzle[4];
    SubroutineValues::oneHot(mOcclusionChannel, swizzle);
    cpr::Render::setParam4f(mAmbientSwizzle, swizzle);
    // Without a vertex channel the vertex term is the constant 1.
    const int v = mVertexChannel - 1;
    // The range check also rejects any value outside R to A, treating it as no vertex channel.
    const bool vertex = v >= 0 && v <= 3;
    float vertexSwizzle[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (vertex)
        SubroutineValues::oneHot(v, vertexSwizzle);
    cpr::Render::setParam4f(mAmbientVertexSwizzle, vertexSwizzle);
    // Traced through: with no channel the swizzle stays all zero and this sends 1; with B the
    // swizzle selects component 2 and this sends 0.
    cpr::Render::setParam1f(mAmbientVertexEnable, vertex ? 0.0f : 1.0f);
    sendWeightPairs(mAmbientStrength, &mOcclusion, 1);
    // Any UV set other than the first is sent as 1, choosing the secondary coordinates.
    cpr::Render::setParam1f(mAmbientSecondaryUV, mUVSet != 0 ? 1.0f : 0.0f);
}

} // namespace vesk
