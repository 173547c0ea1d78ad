/*
 * Sets up additive transparency. The constructor creates the blend and depth states once and
 * registers the fields. build adds the blend snippet outside wireframe, and link stores the
 * uBlendAlpha handle per pass. In the image-light pass only, bind pushes both states and sets the
 * blend colour, and unbind pops them in that same pass. Each bind must therefore be paired with an
 * unbind for the same pass to keep the state stacks balanced.
 */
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
    addField(new MatFieldFloat("Alpha", mAlpha, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    addField(new MatFieldColor("Tint", mTint, MatField::ROLE_FACTOR), false, false);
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
    if (pass == PASS_IMAGE_LIGHT) {
        cpr::Render::pushBlendState(&mBlendState);
        // What is behind shows through white, tinted as far as Alpha says.
        const float color[4] = {blend(1.0f, boundFactor(mTint[0]), mAlpha), blend(1.0f, boundFactor(mTint[1]), mAlpha),
                                blend(1.0f, boundFactor(mTint[2]), mAlpha), 1.0f};
        cpr::Render::setBlendColor(color);
        cpr::Render::pushDepthStencilState(&mDepthStencilState);
    }
    // The first factor is zeroed unless "Include Diffuse" is set; the second is always Alpha. For
    // example, Alpha 0.4 without diffuse sends (0, 0.4).
    const float blendAlpha[2] = {mIncludeDiffuse ? mAlpha : 0.0f, mAlpha};
    sendFactors(mBlendAlpha[pass], blendAlpha, 2);
}

void SRTransparencyAdd::unbind(MaterialPass pass) const
{
    // Other passes pushed nothing in bind, so popping here would unbalance the state stacks.
    if (pass != PASS_IMAGE_LIGHT)
        return;
    cpr::Render::popBlendState();
    cpr::Render::popDepthStencilState();
}

} // namespace vesk
