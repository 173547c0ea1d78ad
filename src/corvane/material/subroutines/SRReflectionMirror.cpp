/*
 * Builds, links and binds the mirror reflection: build adds the image-light and direct-light
 * snippets in either slot and the reflection snippet for the primary slot only, link looks up each
 * pass's uniforms, and bind sends the sky's mirror cube and the layer's values. The slot, read
 * through isSecondary, picks both the snippet's layer flag and the uniform names, so one class
 * serves as the primary reflection and as a clear coat.
 */
#include "corvane/material/subroutines/SRReflectionMirror.h"

#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRReflectionMirror::SRReflectionMirror(const Init& init) : MaterialSubroutine(init)
{
    addField(new MatFieldFloat("Horizon Occlusion", mHorizonOcclusion, 0.0f, 4.0f, 2.0f, MatField::ROLE_VALUE), true,
             false);
    // Only the secondary slot shows the coat's intensity and fresnel fields, but bind sends
    // mSecondary's values in either slot.
    if (isSecondary())
        mSecondary.addFields(*this, 1.0f, 1.0f);
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT | 1 << PASS_DIRECT_LIGHT | 1 << PASS_REFLECTION;
}

void SRReflectionMirror::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT)
        ReflectionInputs::addLayerSnippet(desc, "reflection/imageMirror", nullptr, isSecondary());
    if (pass == PASS_DIRECT_LIGHT)
        ReflectionInputs::addLayerSnippet(desc, "reflection/directMirror", nullptr, isSecondary());
    // The scene is traced once, for the primary layer.
    if (pass == PASS_REFLECTION && !isSecondary())
        addSnippet(desc, "reflection/reflectionMirror");
}

void SRReflectionMirror::link(MaterialPass pass, cpr::Shader* shader)
{
    // The cube map's name is the same in both slots; only the fade and brightness uniforms take
    // the secondary names, so a primary and a secondary mirror in one shader keep separate values.
    const ReflectionInputs::ImageNames names = {
        "tMirrorCubeMap", isSecondary() ? "uMirrorSecondaryHorizonFade" : "uMirrorHorizonFade",
        isSecondary() ? "uMirrorSecondaryBrightness" : "uMirrorBrightness"};
    mInputs.link(pass, shader, names);
    mSecondaryIntensity[pass] = shader->getParameter("uMirrorSecondaryIntensity");
    mSecondaryFresnel[pass] = shader->getParameter("uMirrorSecondaryFresnel");
}

void SRReflectionMirror::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // A sky without images has no reflection cube: nothing is bound then.
    const cpr::Texture* cube =
        state.mSkyLight ? MaterialTextures::choose(state.mSkyLight->mReflectionTextureMirror, nullptr) : nullptr;
    mInputs.bind(pass, state, cube, mHorizonOcclusion);
    sendColor(mSecondaryIntensity[pass], mSecondary.mIntensityColor, mSecondary.mIntensity);
    sendColor(mSecondaryFresnel[pass], mSecondary.mFresnelColor, mSecondary.mFresnel);
}

} // namespace vesk
