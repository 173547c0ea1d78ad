/*
 * Vector displacement. The constructor adds the map, tangent-space, per-axis flip, scale, centre
 * and relative-scale fields and asks for patch topology, and build adds the vector snippet to
 * every pass but export. Bind reuses the height subroutine's scaleAndCenter to get s and c, builds
 * a three-axis scale from s and the flip flags, and sends that scale with a per-axis bias.
 */
#include "corvane/material/subroutines/SRDisplacementVector.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/subroutines/SRDisplacementHeight.h"
#include "corvane/material/subroutines/SRSubdivisionFlat.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRDisplacementVector::SRDisplacementVector(const Init& init) : MaterialSubroutine(init)
{
    // Sent in place of an unset displacement map.
    mBlack = MaterialTextures::loadData(MaterialTextures::sBlack, cpr::TextureDesc());
    addField(new MatFieldTexture("Displacement Map", mDisplacementMap, MaterialTextures::dataMap(),
                                 MaterialTextures::sWatchFlags),
             true, false);
    addField(new MatFieldBool("Tangent Space", mTangentSpace), false, false);
    addField(new MatFieldBool("Flip X", mFlip[0]), false, false);
    addField(new MatFieldBool("Flip Y", mFlip[1]), false, false);
    addField(new MatFieldBool("Flip Z", mFlip[2]), true, false);
    // Unlike height displacement, the scale here runs up to 4, and the defaults are centre 0 with
    // Relative Scale off.
    addField(new MatFieldFloat("Scale", mScale, 0.0f, 4.0f, 3.0f, MatField::ROLE_VALUE), true, false);
    addField(new MatFieldFloat("Scale Center", mScaleCenter, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldBool("Relative Scale", mRelativeScale), true, false);
    SRSubdivisionFlat::addGpuComment(*this);
    // Patches are what the tessellated displacement works on.
    mDesiredTopology = TOPOLOGY_PATCHES;
}

void SRDisplacementVector::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass != PASS_EXPORT)
        addSnippet(desc, "displacement/vector");
}

void SRDisplacementVector::link(MaterialPass pass, cpr::Shader* shader)
{
    mMapHandle[pass] = shader->getParameter("tDisplacementVectorMap");
    mScaleHandle[pass] = shader->getParameter("uDisplacementScale");
    mBias[pass] = shader->getParameter("uDisplacementBias");
    mTangentSpaceHandle[pass] = shader->getParameter("uDisplacementTangentSpace");
}

void SRDisplacementVector::bind(MaterialPass pass, const SceneRenderState& state) const
{
    cpr::Render::setParamTex(mMapHandle[pass], MaterialTextures::choose(mDisplacementMap, mBlack));
    float s, c;
    // Without a map, c is 0, so the bias is 0 and the black fallback moves nothing.
    SRDisplacementHeight::scaleAndCenter(mDisplacementMap, mScale, mScaleCenter, mRelativeScale, state, s, c);
    float scale[3];
    // signedTriple builds the three per-axis scales from s and the mFlip flags.
    SubroutineValues::signedTriple(s, mFlip, scale);
    // Each bias follows its own axis's scale, so an axis whose scale is negative also has its bias
    // sign reversed. A scale of (2, -2, 2) with c 0.5 gives a bias of (-1, 1, -1).
    const float bias[3] = {scale[0] * -c, scale[1] * -c, scale[2] * -c};
    cpr::Render::setParam3f(mScaleHandle[pass], scale);
    cpr::Render::setParam3f(mBias[pass], bias);
    // The shader takes the flag as a float, 1 or 0.
    cpr::Render::setParam1f(mTangentSpaceHandle[pass], mTangentSpace ? 1.0f : 0.0f);
}

} // namespace vesk
