/*
 * Extends flat subdivision with point-normal smoothing: each of build, link and bind runs the
 * base's step for its snippet and uniforms and adds the smoothing factor, and the device warning
 * is appended after the Smoothing field.
 */
#include "corvane/material/subroutines/SRSubdivisionPN.h"

#include "corvane/material/fields/MatFieldFloat.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRSubdivisionPN::SRSubdivisionPN(const Init& init) : SRSubdivisionFlat(init, false)
{
    addField(new MatFieldFloat("Smoothing", mSmoothing, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addGpuComment(*this);
}

void SRSubdivisionPN::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    // Export gets neither the defines nor the snippet; without this return the defines would be
    // added with no stage code.
    if (pass == PASS_EXPORT)
        return;
    // Each patch carries the seven control points of its cubic beyond the corners.
    desc.defines.push_back({"PATCH_CONSTANT_COUNT", "7"});
    desc.defines.push_back({"PATCH_CONSTANT_TYPE", "vec3"});
    SRSubdivisionFlat::build(pass, desc);
}

void SRSubdivisionPN::link(MaterialPass pass, cpr::Shader* shader)
{
    SRSubdivisionFlat::link(pass, shader);
    mSmoothingHandle[pass] = shader->getParameter("uPNTrianglesSmoothing");
}

void SRSubdivisionPN::bind(MaterialPass pass, const SceneRenderState& state) const
{
    SRSubdivisionFlat::bind(pass, state);
    sendFactors(mSmoothingHandle[pass], &mSmoothing, 1);
}

} // namespace vesk
