/*
 * Builds Blinn-Phong reflection into three passes. The image-light pass gets an importance-sampled
 * snippet and a freshly built random table, the direct-light pass a direct snippet, and the
 * reflection pass, for the primary slot only, a screen-space snippet. mVariant holds every snippet
 * and uniform name, so a subclass can replace them together. link stores handles per pass, and
 * bind sends the sky cube, horizon occlusion, random table, screen noise and secondary-layer
 * values. The table is built during the image-light build and then read by bind.
 */
#include "corvane/material/subroutines/SRReflectionBlinnPhong.h"

#include <cmath>

#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/platform/core/MathUtil.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// Tiled over the screen in the reflection pass.
const char* const sPhongNoise = "data/texture/phongPDFNoise.tga";

// Only the horizon-fade and brightness names depend on the slot; the cube map name is shared.
ReflectionInputs::ImageNames phongImageNames(bool secondary)
{
    return {"tReflectionCubeMap", secondary ? "uPhongSecondaryHorizonFade" : "uPhongHorizonFade",
            secondary ? "uPhongSecondaryBrightness" : "uPhongBrightness"};
}

// Point mip filtering keeps noise values from being blended between mip levels.
cpr::TextureDesc pointSampled()
{
    cpr::TextureDesc desc = MaterialTextures::noise();
    desc.sampler.mipFilter = cpr::FILTER_POINT;
    return desc;
}

} // namespace

// isSecondary() can be used in mVariant's initializer because the base class is constructed before
// any member.
SRReflectionBlinnPhong::SRReflectionBlinnPhong(const Init& init)
    : MaterialSubroutine(init),
      mVariant{"reflection/imagePhong",
               "reflection/directPhong",
               "SPECULAR_IMPORTANCE_SAMPLES",
               phongImageNames(isSecondary()),
               "uPhongRands",
               {"uPhongSecondaryGloss", "uPhongSecondaryIntensity", "uPhongSecondaryFresnel"},
               &SkyLight::mReflectionTexture}
{
    mNoise = MaterialTextures::loadData(sPhongNoise, pointSampled());
    addField(new MatFieldFloat("Horizon Occlusion", mHorizonOcclusion, 0.0f, 4.0f, 2.0f, MatField::ROLE_VALUE), true,
             false);
    if (isSecondary()) {
        addField(new MatFieldFloat("Secondary Gloss", mSecondaryGloss, 0.0f, 4.0f, 3.0f, MatField::ROLE_VALUE), true,
                 false);
        // Only the secondary slot gets the secondary-gloss field and the layer's other fields.
        mSecondary.addFields(*this, 4.0f, 2.0f);
    }
    mDesiredPasses = 1 << PASS_IMAGE_LIGHT | 1 << PASS_DIRECT_LIGHT | 1 << PASS_REFLECTION;
}

void SRReflectionBlinnPhong::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    if (pass == PASS_IMAGE_LIGHT) {
        // The table is rebuilt on every image-light build, so its size follows the current
        // sImportanceSamples.
        buildRandomValueTable();
        ReflectionInputs::addLayerSnippet(desc, mVariant.imageSnippet, mVariant.samplesDefine, isSecondary());
    }
    if (pass == PASS_DIRECT_LIGHT)
        ReflectionInputs::addLayerSnippet(desc, mVariant.directSnippet, nullptr, isSecondary());
    // The scene is traced once, for the primary layer.
    if (pass == PASS_REFLECTION && !isSecondary())
        addSnippet(desc, "reflection/reflectionPhong");
}

void SRReflectionBlinnPhong::link(MaterialPass pass, cpr::Shader* shader)
{
    mInputs.link(pass, shader, mVariant.imageNames);
    if (pass == PASS_IMAGE_LIGHT)
        mRandomValuesHandle = shader->getParameter(mVariant.randomValues);
    if (pass == PASS_REFLECTION) {
        mScreenNoise = shader->getParameter("tScreenNoise");
        mScreenNoiseScaleBias = shader->getParameter("uScreenNoiseScaleBias");
    }
    // Looked up in every pass and for both slots, using whatever names the variant holds.
    mSecondaryGlossHandle[pass] = shader->getParameter(mVariant.secondaryNames[0]);
    mSecondaryIntensity[pass] = shader->getParameter(mVariant.secondaryNames[1]);
    mSecondaryFresnel[pass] = shader->getParameter(mVariant.secondaryNames[2]);
}

void SRReflectionBlinnPhong::bind(MaterialPass pass, const SceneRenderState& state) const
{
    // A sky without images has no reflection cube: nothing is bound then.
    const cpr::Texture* cube =
        state.mSkyLight ? MaterialTextures::choose((*state.mSkyLight).*mVariant.cube, nullptr) : nullptr;
    mInputs.bind(pass, state, cube, mHorizonOcclusion);
    // Uploads mSampleCount four-float rows. It is skipped when there is no sky or the table is
    // empty.
    if (pass == PASS_IMAGE_LIGHT && state.mSkyLight && mSampleCount > 0)
        cpr::Render::setParam4f(mRandomValuesHandle, mRandomValues.data(), uint32_t(mSampleCount));
    if (pass == PASS_REFLECTION) {
        // When the noise texture failed to load, a null texture is bound.
        cpr::Render::setParamTex(mScreenNoise, mNoise ? &mNoise->getTexture() : nullptr);
        if (state.mOptions) {
            unsigned width, height;
            MaterialTextures::getSize(mNoise, width, height);
            float scaleBias[4];
            // The view derives the tiling scale and bias from the noise texture's pixel size.
            state.mOptions->mView.computeTiledNoise(width, height, scaleBias);
            cpr::Render::setParam4f(mScreenNoiseScaleBias, scaleBias);
        }
    }
    cpr::Render::setParam1f(mSecondaryGlossHandle[pass], mSecondaryGloss);
    sendColor(mSecondaryIntensity[pass], mSecondary.mIntensityColor, mSecondary.mIntensity);
    sendColor(mSecondaryFresnel[pass], mSecondary.mFresnelColor, mSecondary.mFresnel);
}

void SRReflectionBlinnPhong::buildRandomValueTable()
{
    mSampleCount = ReflectionInputs::sImportanceSamples;
    // assign reuses the storage: a rebuild never grows the table.
    mRandomValues.assign(size_t(mSampleCount) * sQuadruple, 0.0f);
    std::vector<float> values(static_cast<size_t>(mSampleCount));
    for (int k = 0; k < mSampleCount; ++k) {
        // Evenly spaced values (k + 1) / 32: k = 0 gives 0.03125 and k = 31 gives 1.0. Column 0 of
        // each row keeps them in order.
        values[size_t(k)] = float(k + 1) * 0.03125f;
        mRandomValues[size_t(k) * sQuadruple] = values[size_t(k)];
    }
    // A fixed linear congruential sequence draws them without replacement.
    uint32_t s = 0;
    for (int n = mSampleCount, row = 0; n >= 1; --n, ++row) {
        // From a seed of 0, the first step gives s = 2531011, and s >> 16 = 38. With 32 samples
        // this picks index 38 % 32 = 6, the value 0.21875.
        s = s * 214013u + 2531011u;
        const uint32_t i = (s >> 16) % uint32_t(n);
        const float c = values[i];
        // The last value still in play fills the picked slot and n shrinks by one, so each value
        // is drawn exactly once.
        values[i] = values[size_t(n - 1)];
        float* quadruple = &mRandomValues[size_t(row) * sQuadruple];
        // Column 1 holds the drawn value, and columns 2 and 3 hold the point at that fraction of a
        // turn on the unit circle: 0.25 gives (0, 1).
        quadruple[1] = c;
        quadruple[2] = std::cos(2.0f * MathUtil::sPi * c);
        quadruple[3] = std::sin(2.0f * MathUtil::sPi * c);
    }
}

} // namespace vesk
