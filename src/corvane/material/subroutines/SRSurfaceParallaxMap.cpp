/*
 * Extends the normal-map subroutine with a height-driven shift of the texture coordinates. Each
 * override defers to the base class, so the normal-map snippet, uniforms and values stay in place,
 * and then adds the parallax snippet, its three uniforms and their values. build places the
 * parallax snippet ahead of the normal-map snippet, and only in passes that show relief.
 */
#include "corvane/material/subroutines/SRSurfaceParallaxMap.h"

#include "corvane/material/fields/MatFieldEnum.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// Index of the alpha channel in the one-hot swizzle, selected when no height map is set so the
// height is read from the normal texture's alpha.
constexpr int sAlpha = 3;

// Outlines, shadow casters and exports show no relief.
bool showsRelief(MaterialPass pass)
{
    return pass != PASS_WIREFRAME && pass != PASS_SHADOW_MAP && pass != PASS_EXPORT;
}

} // namespace

SRSurfaceParallaxMap::SRSurfaceParallaxMap(const Init& init) : SRSurfaceNormalMap(init)
{
    addField(new MatFieldTexture("Height Map", mHeightMap, MaterialTextures::dataMap(), MaterialTextures::sMapFlags),
             false, false);
    addField(new MatFieldEnum("Channel", mChannel, SubroutineValues::sChannelNames), true, false);
    addField(new MatFieldFloat("Depth", mDepth, 0.0f, 0.5f, 2.0f, MatField::ROLE_VALUE), true, false);
    addField(new MatFieldFloat("Depth Center", mDepthCenter, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
}

void SRSurfaceParallaxMap::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (showsRelief(pass))
        addSnippet(desc, "surface/parallaxMap");
    SRSurfaceNormalMap::build(pass, desc);
}

void SRSurfaceParallaxMap::link(MaterialPass pass, cpr::Shader* shader)
{
    SRSurfaceNormalMap::link(pass, shader);
    mDepthOffset[pass] = shader->getParameter("uParallaxDepthOffset");
    mSwizzle[pass] = shader->getParameter("uParallaxSwizzle");
    mHeightMapHandle[pass] = shader->getParameter("tParallaxHeightMap");
}

void SRSurfaceParallaxMap::bind(MaterialPass pass, const SceneRenderState& state) const
{
    SRSurfaceNormalMap::bind(pass, state);
    // The second value is 1 minus the bound Depth Center; a bound centre of 0.25 sends 0.75, and
    // the default of 1 sends 0.
    const float depthOffset[2] = {mDepth, 1.0f - boundFactor(mDepthCenter)};
    cpr::Render::setParam2f(mDepthOffset[pass], depthOffset);
    float swizzle[4];
    // The swizzle and the texture below are chosen by the same test. A height map uses the chosen
    // channel; otherwise the normal texture or flat normal is sampled at alpha.
    SubroutineValues::oneHot(mHeightMap ? mChannel : sAlpha, swizzle);
    cpr::Render::setParamTex(mHeightMapHandle[pass], mHeightMap ? &mHeightMap->getTexture() : getNormalTexture());
    cpr::Render::setParam4f(mSwizzle[pass], swizzle);
}

} // namespace vesk
