/*
 * Height displacement. The constructor adds the map, scale, centre and relative-scale fields and
 * asks for patch topology, and build adds the height snippet to every pass but export. Bind sends
 * the map, or a black fallback, with a scale and bias worked out by scaleAndCenter. That function
 * is also called by the vector displacement subroutine, so both compute s and c the same way.
 */
#include "corvane/material/subroutines/SRDisplacementHeight.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/subroutines/SRSubdivisionFlat.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRDisplacementHeight::SRDisplacementHeight(const Init& init) : MaterialSubroutine(init)
{
    // Sent in place of an unset displacement map.
    mBlack = MaterialTextures::loadData(MaterialTextures::sBlack, cpr::TextureDesc());
    addField(new MatFieldTexture("Displacement Map", mDisplacementMap, MaterialTextures::dataMap(),
                                 MaterialTextures::sWatchFlags),
             true, false);
    addField(new MatFieldFloat("Scale", mScale, 0.0f, 1.0f, 3.0f, MatField::ROLE_VALUE), true, false);
    addField(new MatFieldFloat("Scale Center", mScaleCenter, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldBool("Relative Scale", mRelativeScale), true, false);
    SRSubdivisionFlat::addGpuComment(*this);
    // Patches are what the tessellated displacement works on.
    mDesiredTopology = TOPOLOGY_PATCHES;
}

void SRDisplacementHeight::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    // Every other pass gets the snippet, so each drawn pass sees the same moved surface.
    if (pass != PASS_EXPORT)
        addSnippet(desc, "displacement/height");
}

void SRDisplacementHeight::link(MaterialPass pass, cpr::Shader* shader)
{
    mMapHandle[pass] = shader->getParameter("tDisplacementHeightMap");
    mScaleBias[pass] = shader->getParameter("uDisplacementScaleBias");
}

void SRDisplacementHeight::bind(MaterialPass pass, const SceneRenderState& state) const
{
    cpr::Render::setParamTex(mMapHandle[pass], MaterialTextures::choose(mDisplacementMap, mBlack));
    float s, c;
    scaleAndCenter(mDisplacementMap, mScale, mScaleCenter, mRelativeScale, state, s, c);
    // The bias is -c*s, so that s*h + bias equals s*(h - c). With s 2 and c 0.5, a height of 0.5
    // moves nothing and a height of 1 moves by 1.
    const float scaleBias[2] = {s, -c * s};
    cpr::Render::setParam2f(mScaleBias[pass], scaleBias);
}

void SRDisplacementHeight::scaleAndCenter(const SmartReference<TextureResource>& map, float scale, float center,
                                          bool relative, const SceneRenderState& state, float& s, float& c)
{
    // With Relative Scale on, a scale of 0.1 on a mesh extent of 20 gives 2; with it off, the
    // scale is used as it is.
    s = relative ? scale * SubroutineValues::meshExtent(state.mObjectBounds) : scale;
    c = map ? boundFactor(center) : 0.0f;
}

} // namespace vesk
