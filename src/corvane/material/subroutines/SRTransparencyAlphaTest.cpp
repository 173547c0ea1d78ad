/*
 * Cutout transparency. build adds the alphatest snippet in every pass except wireframe, and link
 * stores the two uniform handles per pass. bind sends Alpha through sendFactors and the threshold
 * as a plain float.
 */
#include "corvane/material/subroutines/SRTransparencyAlphaTest.h"

#include "corvane/material/fields/MatFieldFloat.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRTransparencyAlphaTest::SRTransparencyAlphaTest(const Init& init) : MaterialSubroutine(init)
{
    addField(new MatFieldFloat("Alpha", mAlpha, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldFloat("Threshold", mThreshold, 0.0f, 1.0f, 1.0f, MatField::ROLE_VALUE), true, false);
}

void SRTransparencyAlphaTest::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    // Outlines show the whole mesh.
    if (pass != PASS_WIREFRAME)
        addSnippet(desc, "transparency/alphatest");
}

void SRTransparencyAlphaTest::link(MaterialPass pass, cpr::Shader* shader)
{
    mTestValue[pass] = shader->getParameter("uAlphaTestValue");
    mAlphaScale[pass] = shader->getParameter("uAlphaScale");
}

void SRTransparencyAlphaTest::bind(MaterialPass pass, const SceneRenderState&) const
{
    // Alpha is a factor field and goes through sendFactors. The threshold is a value field and is
    // set directly.
    sendFactors(mAlphaScale[pass], &mAlpha, 1);
    cpr::Render::setParam1f(mTestValue[pass], mThreshold);
}

} // namespace vesk
