/*
 * Asks for patch topology and sends a tessellation factor scaled to the mesh: build adds the stage
 * snippet, chosen by the virtual getSnippet, in every pass but export, and bind divides the user's
 * value by the mesh extent. Derived classes use the constructor flag and addGpuComment to place
 * the device warning after their own fields.
 */
#include "corvane/material/subroutines/SRSubdivisionFlat.h"

#include "corvane/material/fields/MatFieldComment.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/material/core/SubroutineValues.h"
#include "cpr/src/Context.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRSubdivisionFlat::SRSubdivisionFlat(const Init& init, bool gpuComment) : MaterialSubroutine(init)
{
    addField(new MatFieldFloat("Tessellation", mTessellation, 0.0f, 2048.0f, 3.0f, MatField::ROLE_VALUE), true, false);
    if (gpuComment)
        addGpuComment(*this);
    mDesiredTopology = TOPOLOGY_PATCHES;
}

void SRSubdivisionFlat::addGpuComment(MaterialSubroutine& subroutine)
{
    if (!cpr::Render::getContext()->tessellationShaders)
        subroutine.addField(new MatFieldComment("* GPU support not detected", true), true, false);
}

void SRSubdivisionFlat::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass != PASS_EXPORT)
        addSnippet(desc, getSnippet());
}

void SRSubdivisionFlat::link(MaterialPass pass, cpr::Shader* shader)
{
    mTessellationFactor[pass] = shader->getParameter("uTessellationFactor");
}

void SRSubdivisionFlat::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // With tessellation 128, an extent of 4 sends 32, while an extent of 0 or below sends 128.
    const float extent = SubroutineValues::meshExtent(state.mObjectBounds);
    // A mesh without size gets the factor as it is.
    cpr::Render::setParam1f(mTessellationFactor[pass], mTessellation / (extent > 0.0f ? extent : 1.0f));
}

} // namespace vesk
