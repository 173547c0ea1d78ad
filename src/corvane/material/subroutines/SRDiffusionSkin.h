#pragma once

#include "corvane/material/subroutines/DiffuseLight.h"
#include "corvane/material/subroutines/FuzzLayer.h"
#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"

namespace vesk {

class Control;

// Skin: light that scatters under the surface (a softened normal, a tinted
// subdermis, blurred shadows and occlusion), shines through thin parts, and
// a fuzz of fine hair at grazing angles.
class SRDiffusionSkin : public MaterialSubroutine
{
public:
    static constexpr int sKernelTaps = 8;

    explicit SRDiffusionSkin(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // Newly chosen maps show at full strength.
    static void onNewSubdermisMap(Control* sender, void* subroutine);
    static void onNewTransMap(Control* sender, void* subroutine);
    static void onNewFresnelMap(Control* sender, void* subroutine);

    // Two turns of a spiral whose taps lie on the axes and grow outwards,
    // scaled by the blur.
    static void makeKernel(float blur, float taps[sKernelTaps * 4]);

    SmartReference<TextureResource> mSubdermisMap;
    float mSubdermisScatter = 1.0f;
    float mSubdermisColor[3] = {1.0f, 0.55f, 0.45f};
    float mNormalSmoothing = 1.0f;
    float mShadowBlur = 0.5f;
    float mOcclusionBlur = 0.5f;
    SmartReference<TextureResource> mTranslucencyMap;
    float mTranslucency = 0.0f;
    float mTranslucencyColor[3] = {1.0f, 0.0f, 0.0f};
    float mSkyTranslucency = 1.0f;
    float mTranslucencyScatter = 0.5f;
    FuzzLayer mFuzz;

private:
    void bindScatter(MaterialPass pass) const;
    void bindNoise(MaterialPass pass, const SceneRenderState& state) const;

    SmartReference<TextureResource> mWhite;
    SmartReference<TextureResource> mNoise;
    DiffuseLight mDiffuseLight;
    PassHandles mSubdermisMapHandle;
    PassHandles mTranslucencyMapHandle;
    PassHandles mFresnelMap;
    PassHandles mNormalSmooth;
    PassHandles mSubdermisScatterHandle;
    PassHandles mTranslucencyScatterHandle;
    PassHandles mFresnelScatter;
    PassHandles mFresnelOcc;
    PassHandles mMaskWithGloss;
    PassHandles mSubdermisColorHandle;
    PassHandles mFresnelColor;
    PassHandles mTranslucencyColorHandle;
    PassHandles mKernel;
    PassHandles mNoiseScaleBias;
    PassHandles mNoiseHandle;
    PassHandles mMeshScale;
};

} // namespace vesk
