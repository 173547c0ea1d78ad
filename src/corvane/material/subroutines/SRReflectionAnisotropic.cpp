/*
 * Reuses the Blinn-Phong subroutine with an anisotropic variant. setVariant swaps in other
 * snippets, sample define, uniform names and the sky's anisotropic reflection texture. The base
 * class handles everything shared. This class adds the direction map, the constant angle and the
 * anisotropy, and in the secondary slot a refraction shift. link and bind first call the base and
 * then handle six direction uniforms, whose names depend on the slot. Choosing a new direction map
 * resets the angle to 0.
 */
#include "corvane/material/subroutines/SRReflectionAnisotropic.h"

#include <cmath>

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/platform/core/MathUtil.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

// Bound in place of the direction map when none is set.
const char* const sGray = "data/texture/gray.tga";

// The direction uniforms in order: map, scale, bias, swizzle, constant, spread.
const char* const sDirectionNames[2][6] = {
    {"tAnisoDirectionMap", "uAnisoDirectionMapScale", "uAnisoDirectionMapBias", "uAnisoDirectionMapSwizzle",
     "uAnisoDirectionConst", "uAnisoSpread"},
    {"tAnisoSecondaryDirectionMap", "uAnisoSecondaryDirectionMapScale", "uAnisoSecondaryDirectionMapBias",
     "uAnisoSecondaryDirectionMapSwizzle", "uAnisoSecondaryDirectionConst", "uAnisoSecondarySpread"}};

} // namespace

SRReflectionAnisotropic::SRReflectionAnisotropic(const Init& init) : SRReflectionBlinnPhong(init)
{
    const bool secondary = isSecondary();
    // The fields follow the variant built in the base constructor: image snippet, direct snippet,
    // sample-count define, image uniform names, random-table name, secondary-layer names, and the
    // sky texture member.
    setVariant({"reflection/imageAnisotropic",
                "reflection/directAnisotropic",
                "ANISO_IMPORTANCE_SAMPLES",
                {"tReflectionCubeMap", secondary ? "uAnisoSecondaryHorizonFade" : "uAnisoHorizonFade",
                 secondary ? "uAnisoSecondaryBrightness" : "uAnisoBrightness"},
                "uAnisoRands",
                // Only the secondary slot's layer has values of its own.
                {secondary ? "uAnisoSecondaryGloss" : "uPhongSecondaryGloss",
                 secondary ? "uAnisoSecondaryColor" : "uPhongSecondaryIntensity",
                 secondary ? "uAnisoSecondaryFresnel" : "uPhongSecondaryFresnel"},
                &SkyLight::mReflectionTextureAniso});
    mGray = MaterialTextures::loadData(sGray, cpr::TextureDesc());
    MatFieldTexture* map =
        new MatFieldTexture("Direction Map", mDirectionMap, MaterialTextures::dataMap(), MaterialTextures::sMapFlags);
    map->setHandler(onNewDirMap, this);
    addField(map, true, false);
    addField(new MatFieldBool("Scale & Bias", mScaleBias), false, false);
    addField(new MatFieldBool("Swap X/Y Direction", mSwapDirection), true, false);
    addField(new MatFieldFloat("Anisotropy", mAnisotropy, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
    // Kept as a member so bind can enable or disable it.
    mDirectionField =
        new MatFieldFloat("Anisotropy Direction", mAnisotropyDirection, 0.0f, 360.0f, 1.0f, MatField::ROLE_VALUE);
    addField(mDirectionField, true, false);
    // Only the secondary slot shows this field; link and bind likewise touch mShift only there.
    if (secondary)
        addField(new MatFieldFloat("Refraction Shift", mRefractionShift, -1.0f, 1.0f, 1.0f, MatField::ROLE_VALUE), true,
                 false);
}

void SRReflectionAnisotropic::link(MaterialPass pass, cpr::Shader* shader)
{
    SRReflectionBlinnPhong::link(pass, shader);
    const char* const* names = sDirectionNames[isSecondary() ? 1 : 0];
    PassHandles* handles[6] = {&mDirectionMapHandle,  &mDirectionMapScale, &mDirectionMapBias,
                               &mDirectionMapSwizzle, &mDirectionConst,    &mSpread};
    for (int i = 0; i < 6; ++i)
        (*handles[i])[pass] = shader->getParameter(names[i]);
    if (isSecondary())
        mShift[pass] = shader->getParameter("uAnisoSecondaryShift");
}

void SRReflectionAnisotropic::bind(MaterialPass pass, const SceneRenderState& state) const
{
    SRReflectionBlinnPhong::bind(pass, state);
    // Done on every bind, so the field follows the map as soon as it is set or cleared.
    mDirectionField->setEnabled(!mDirectionMap);
    cpr::Render::setParamTex(mDirectionMapHandle[pass], MaterialTextures::choose(mDirectionMap, mGray));
    const float t = mAnisotropyDirection * MathUtil::sDegreesToRadians;
    // Turns the angle into a unit vector in the tangent plane: 0° gives (1, 0, 0) and 90° gives
    // (0, 1, 0). With a map set, the constant is zeroed.
    const float direction[3] = {mDirectionMap ? 0.0f : std::cos(t), mDirectionMap ? 0.0f : std::sin(t), 0.0f};
    cpr::Render::setParam3f(mDirectionConst[pass], direction);
    // With Scale & Bias on, texels stored in 0..1 are moved to -1..1 (scale 2, bias -1, so 0.5
    // goes to 0). With it off they pass through unchanged.
    const float scale = mScaleBias ? 2.0f : 1.0f;
    const float bias = mScaleBias ? -1.0f : 0.0f;
    const float scales[3] = {scale, scale, scale};
    const float biases[3] = {bias, bias, bias};
    cpr::Render::setParam3f(mDirectionMapScale[pass], scales);
    cpr::Render::setParam3f(mDirectionMapBias[pass], biases);
    // The swap switch goes out as a float, 1 or 0.
    cpr::Render::setParam1f(mDirectionMapSwizzle[pass], mSwapDirection ? 1.0f : 0.0f);
    // The Anisotropy field's value is what the shader receives as the spread.
    sendFactors(mSpread[pass], &mAnisotropy, 1);
    if (isSecondary())
        cpr::Render::setParam1f(mShift[pass], mRefractionShift);
}

void SRReflectionAnisotropic::onNewDirMap(Control*, void* subroutine)
{
    // Only the angle is reset; the scale/bias and swap switches keep their values.
    static_cast<SRReflectionAnisotropic*>(subroutine)->mAnisotropyDirection = 0.0f;
}

} // namespace vesk
