/*
 * Skin diffusion. The constructor loads white and rotation-noise fallbacks and adds fields for the
 * subdermis, normal smoothing, blurs, translucency and a fuzz layer. Link resolves one handle per
 * pass from a name table. Bind sends maps, colours, a blur kernel, noise tiling, a mesh scale and
 * scatter distances. Only the image-light and direct-light passes are asked for, and bind ignores
 * every other pass. The three static handlers set a strength to 1 when a new map is chosen.
 */
#include "corvane/material/subroutines/SRDiffusionSkin.h"

#include <algorithm>
#include <cmath>

#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/material/core/SubroutineValues.h"
#include "corvane/platform/core/MathUtil.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// A quarter turn between successive kernel taps.
constexpr float sHalfPi = MathUtil::sPi / 2.0f;

} // namespace

SRDiffusionSkin::SRDiffusionSkin(const Init& init) : MaterialSubroutine(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    // Rotation noise is sampled with the noise texture description, not the colour-map one.
    mNoise = MaterialTextures::loadData(MaterialTextures::sRotationNoise, MaterialTextures::noise());
    const cpr::TextureDesc map = MaterialTextures::colorMap();
    const uint32_t flags = MaterialTextures::sMapFlags;
    MatFieldTexture* subdermis = new MatFieldTexture("Subdermis Map", mSubdermisMap, map, flags);
    // Choosing a subdermis map sets Subdermis Scatter to 1 through onNewSubdermisMap.
    subdermis->setHandler(onNewSubdermisMap, this);
    addField(subdermis, true, false);
    addField(new MatFieldFloat("Subdermis Scatter", mSubdermisScatter, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), false,
             false);
    addField(new MatFieldColor("Subdermis Color", mSubdermisColor, MatField::ROLE_FACTOR), true, true);
    addField(new MatFieldFloat("Normal Smoothing", mNormalSmoothing, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true,
             false);
    addField(new MatFieldFloat("Shadow Blur", mShadowBlur, 0.0f, 1.0f, 1.0f, MatField::ROLE_VALUE), true, false);
    addField(new MatFieldFloat("Occlusion Blur", mOcclusionBlur, 0.0f, 1.0f, 1.0f, MatField::ROLE_VALUE), true, false);
    MatFieldTexture* translucency = new MatFieldTexture("Translucency Map", mTranslucencyMap, map, flags);
    // Choosing a translucency map sets Translucency to 1, since its default of 0 would hide the
    // map.
    translucency->setHandler(onNewTransMap, this);
    addField(translucency, true, false);
    addField(new MatFieldFloat("Translucency", mTranslucency, 0.0f, 1.0f, 1.0f, MatField::ROLE_STRENGTH), false,
             false);
    addField(new MatFieldColor("Translucency Color", mTranslucencyColor, MatField::ROLE_COLOR), true, true);
    addField(new MatFieldFloat("Sky Translucency", mSkyTranslucency, 0.0f, 1.0f, 1.0f, MatField::ROLE_STRENGTH), true,
             false);
    addField(new MatFieldFloat("Translucency Scatter", mTranslucencyScatter, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR),
             true, false);
    // Skin shows no fuzz until asked.
    mFuzz.mFuzz = 0.0f;
    // With the fuzz starting at 0, onNewFresnelMap is what turns it on when a fuzz map is picked.
    mFuzz.addFields(*this, onNewFresnelMap, this);
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT | 1 << PASS_DIRECT_LIGHT;
}

void SRDiffusionSkin::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT)
        addSnippet(desc, "diffusion/imageSkin");
    if (pass == PASS_DIRECT_LIGHT)
        addSnippet(desc, "diffusion/directSkin");
}

void SRDiffusionSkin::link(MaterialPass pass, cpr::Shader* shader)
{
    mDiffuseLight.link(pass, shader);
    // Each per-pass handle paired with its uniform name; a new uniform needs both a member and an
    // entry here.
    const struct {
        PassHandles& handles;
        const char* name;
    } names[] = {
        {mSubdermisMapHandle, "tSubdermisMap"},
        {mTranslucencyMapHandle, "tTranslucencyMap"},
        {mFresnelMap, "tFresnelMap"},
        {mNormalSmooth, "uNormalSmooth"},
        {mSubdermisScatterHandle, "uSubdermisScatter"},
        {mTranslucencyScatterHandle, "uTranslucencyScatter"},
        {mFresnelScatter, "uFresnelScatter"},
        {mFresnelOcc, "uFresnelOcc"},
        {mMaskWithGloss, "uMaskWithGloss"},
        {mSubdermisColorHandle, "uSubdermisColor"},
        {mFresnelColor, "uFresnelColor"},
        {mTranslucencyColorHandle, "uTranslucencyColor"},
        {mKernel, "uKernel"},
        {mNoiseScaleBias, "uNoiseScaleBias"},
        {mNoiseHandle, "tNoise"},
        {mMeshScale, "uMeshScale"},
    };
    for (const auto& entry : names)
        entry.handles[pass] = shader->getParameter(entry.name);
}

void SRDiffusionSkin::bind(MaterialPass pass, const SceneRenderState& state) const
{
    if (pass != PASS_IMAGE_LIGHT && pass != PASS_DIRECT_LIGHT)
        return;
    mDiffuseLight.bind(pass, state);
    cpr::Render::setParamTex(mSubdermisMapHandle[pass], MaterialTextures::choose(mSubdermisMap, mWhite));
    cpr::Render::setParamTex(mTranslucencyMapHandle[pass], MaterialTextures::choose(mTranslucencyMap, mWhite));
    // The fuzz layer's map is sent under the Fresnel map name.
    cpr::Render::setParamTex(mFresnelMap[pass], MaterialTextures::choose(mFuzz.mMap, mWhite));
    sendFactors(mNormalSmooth[pass], &mNormalSmoothing, 1);
    // The subdermis colour weighs, per channel, the softened light against the sharp.
    sendFactors(mSubdermisColorHandle[pass], mSubdermisColor, 3);
    // Scaled by the fuzz strength, which is 0 for skin until a fuzz map is picked or the value is
    // changed.
    sendColor(mFresnelColor[pass], mFuzz.mColor, mFuzz.mFuzz);
    cpr::Render::setParam1f(mMaskWithGloss[pass], mFuzz.mMaskWithGloss ? 1.0f : 0.0f);
    bindNoise(pass, state);
    float kernel[sKernelTaps * 4];
    // The direct-light pass blurs with Shadow Blur, the image-light pass with Occlusion Blur.
    makeKernel(pass == PASS_DIRECT_LIGHT ? mShadowBlur : mOcclusionBlur, kernel);
    cpr::Render::setParam4f(mKernel[pass], kernel, sKernelTaps);
    // Clamped so that sqrt never sees a negative extent.
    const float extent = std::max(SubroutineValues::meshExtent(state.mObjectBounds), 0.0f);
    // An extent of 100 gives a mesh scale of 1, and an extent of 4 gives 0.2.
    cpr::Render::setParam1f(mMeshScale[pass], 0.1f * std::sqrt(extent));
    bindScatter(pass);
}

void SRDiffusionSkin::bindNoise(MaterialPass pass, const SceneRenderState& state) const
{
    // The noise texture is sent even when there are no render options; only its tiling needs them.
    cpr::Render::setParamTex(mNoiseHandle[pass], mNoise ? &mNoise->getTexture() : nullptr);
    if (!state.mOptions)
        return;
    unsigned width, height;
    MaterialTextures::getSize(mNoise, width, height);
    float scaleBias[4];
    // The scale and bias come from the view and the noise texture's size, so the noise tiles over
    // the view.
    state.mOptions->mView.computeTiledNoise(width, height, scaleBias);
    cpr::Render::setParam4f(mNoiseScaleBias[pass], scaleBias);
}

void SRDiffusionSkin::bindScatter(MaterialPass pass) const
{
    // A single light scatters half as far as the whole sky; the sky shines
    // through only as much as Sky Translucency lets it.
    const bool direct = pass == PASS_DIRECT_LIGHT;
    // With Translucency 0.8 and Sky Translucency 0.5, the translucency colour is sent at 0.8 for a
    // light and 0.4 for the sky.
    const float reach = direct ? 0.5f : 1.0f;
    cpr::Render::setParam1f(mSubdermisScatterHandle[pass], boundFactor(mSubdermisScatter) * reach);
    cpr::Render::setParam1f(mTranslucencyScatterHandle[pass], boundFactor(mTranslucencyScatter) * reach);
    cpr::Render::setParam1f(mFresnelScatter[pass], boundFactor(mFuzz.mScatter) * reach);
    sendFactors(mFresnelOcc[pass], &mFuzz.mOcclusion, 1);
    sendColor(mTranslucencyColorHandle[pass], mTranslucencyColor, mTranslucency * (direct ? 1.0f : mSkyTranslucency));
}

void SRDiffusionSkin::makeKernel(float blur, float taps[sKernelTaps * 4])
{
    // Radii step by 0.375, from 0.375 out to 3.0. At blur 0.5, tap 0 is (0.1875, 0), tap 1 about
    // (0, 0.375) and tap 7 about (0, -1.5).
    for (int i = 0; i < sKernelTaps; ++i) {
        const float angle = float(i) * sHalfPi;
        const float radius = float(i + 1) * 3.0f * 0.125f;
        taps[i * 4 + 0] = std::cos(angle) * blur * radius;
        taps[i * 4 + 1] = std::sin(angle) * blur * radius;
        // Only xy is used; zw is padding, so the shader receives the taps as four-component
        // values.
        taps[i * 4 + 2] = 0.0f;
        taps[i * 4 + 3] = 0.0f;
    }
}

void SRDiffusionSkin::onNewSubdermisMap(Control*, void* subroutine)
{
    // The subroutine pointer is the one given to setHandler in the constructor.
    static_cast<SRDiffusionSkin*>(subroutine)->mSubdermisScatter = 1.0f;
}

void SRDiffusionSkin::onNewTransMap(Control*, void* subroutine)
{
    static_cast<SRDiffusionSkin*>(subroutine)->mTranslucency = 1.0f;
}

void SRDiffusionSkin::onNewFresnelMap(Control*, void* subroutine)
{
    static_cast<SRDiffusionSkin*>(subroutine)->mFuzz.mFuzz = 1.0f;
}

} // namespace vesk
