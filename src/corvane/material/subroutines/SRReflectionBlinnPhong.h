#pragma once

#include <vector>

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/material/subroutines/ReflectionInputs.h"
#include "corvane/material/subroutines/SecondaryLayer.h"
#include "corvane/material/frame/SkyLight.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Glossy reflection with a Blinn-Phong lobe whose width follows the gloss:
// the sky sampled along the lobe with a fixed table of stratified random
// values, each light's highlight, and screen-space reflections jittered by
// noise. In the secondary slot it is a clear coat with its own gloss.
class SRReflectionBlinnPhong : public MaterialSubroutine
{
public:
    static constexpr int sQuadruple = 4;

    explicit SRReflectionBlinnPhong(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // One quadruple per sample: (k + 1) / n in order, then the same values
    // drawn in a fixed random order, with the cosine and sine of 2 pi times
    // the drawn value. The same on every build.
    virtual void buildRandomValueTable();
    const std::vector<float>& getRandomValueTable() const { return mRandomValues; }

    float mHorizonOcclusion = 1.0f;
    float mSecondaryGloss = 0.5f;
    SecondaryLayer mSecondary;

protected:
    // What differs between this class and its anisotropic variant.
    struct Variant
    {
        const char* imageSnippet;
        const char* directSnippet;
        const char* samplesDefine;
        ReflectionInputs::ImageNames imageNames;
        const char* randomValues;
        // The secondary layer's gloss, intensity and fresnel.
        const char* secondaryNames[3];
        SmartReference<TextureResource> SkyLight::*cube;
    };

    bool isSecondary() const { return getSlot() == SLOT_REFLECTION2; }
    void setVariant(const Variant& variant) { mVariant = variant; }

private:
    Variant mVariant;
    std::vector<float> mRandomValues;
    int mSampleCount = 0;
    SmartReference<TextureResource> mNoise;
    ReflectionInputs mInputs;
    int16_t mRandomValuesHandle = -1;
    int16_t mScreenNoise = -1;
    int16_t mScreenNoiseScaleBias = -1;
    PassHandles mSecondaryGlossHandle;
    PassHandles mSecondaryIntensity;
    PassHandles mSecondaryFresnel;
};

} // namespace vesk
