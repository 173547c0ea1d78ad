#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Thin-film interference over the reflection (oil on water, soap): the
// reflected light takes the colour the film's thickness and the viewing
// angle give it. Secondary slot only.
class SRReflectionNewtonsRings : public MaterialSubroutine
{
public:
    explicit SRReflectionNewtonsRings(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    float mStrength = 0.75f;
    float mThickness = 390.0f;

private:
    // The thickness the interference texture spans once, in nanometres.
    float mReferenceThickness = 390.0f;
    SmartReference<TextureResource> mInterference;
    PassHandles mIntensity;
    PassHandles mThicknessHandle;
    PassHandles mInterferenceHandle;
};

} // namespace vesk
