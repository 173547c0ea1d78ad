#include "corvane/material/subroutines/SRTransparencyAdd.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRTransparencyAdd::SRTransparencyAdd(const Init& init) : MaterialSubroutine(init)
{
    // What is behind keeps destination x blend colour; the fragment adds.
    cpr::BlendStateDesc blend;
    blend.blendEnable = true;
    blend.dstColor = cpr::BLEND_CONSTANT_COLOR;
    blend.dstAlpha = cpr::BLEND_CONSTANT_ALPHA;
    mBlendState.create(blend);
    cpr::DepthStencilStateDesc depth;
    depth.depthWrite = false;
    mDepthStencilState.create(depth);
    addField(new MatFieldFloat("Alpha", mAlpha, 0.0f, 1.0f, 1.0f), true, false);
    addField(new MatFieldColor("Tint", mTint), false, false);
    addField(new MatFieldBool("Include Diffuse", mIncludeDiffuse), true, false);
    mIgnoredPasses = 1 << PASS_DEPTH_NORMAL | 1 << PASS_SHADOW_MAP;
}

void SRTransparencyAdd::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    // Outlines show the whole mesh.
    if (pass != PASS_WIREFRAME)
        addSnippet(desc, "transparency/blend");
}

void SRTransparencyAdd::link(MaterialPass pass, cpr::Shader* shader)
{
    mBlendAlpha[pass] = shader->getParameter("uBlendAlpha");
}

void SRTransparencyAdd::bind(MaterialPass pass, const SceneRenderState&) const
{
    const float a = mAlpha;
    if (pass == PASS_IMAGE_LIGHT) {
        cpr::Render::pushBlendState(&mBlendState);
        const float color[4] = {mTint[0] * a + 1.0f - a, mTint[1] * a + 1.0f - a, mTint[2] * a + 1.0f - a, 1.0f};
        cpr::Render::setBlendColor(color);
        cpr::Render::pushDepthStencilState(&mDepthStencilState);
    }
    const float blendAlpha[2] = {mIncludeDiffuse ? a : 0.0f, a};
    cpr::Render::setParam2f(mBlendAlpha[pass], blendAlpha);
}

void SRTransparencyAdd::unbind(MaterialPass pass) const
{
    if (pass != PASS_IMAGE_LIGHT)
        return;
    cpr::Render::popBlendState();
    cpr::Render::popDepthStencilState();
}

} // namespace vesk
