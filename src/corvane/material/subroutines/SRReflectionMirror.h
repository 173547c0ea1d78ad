#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/material/subroutines/ReflectionInputs.h"
#include "corvane/material/subroutines/SecondaryLayer.h"

namespace vesk {

// A perfect mirror: the sky along the reflected view, the light's glint,
// and screen-space reflections of the scene. In the secondary slot it is a
// clear coat over the primary reflection, with its own strength.
class SRReflectionMirror : public MaterialSubroutine
{
public:
    explicit SRReflectionMirror(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    float mHorizonOcclusion = 1.0f;
    SecondaryLayer mSecondary;

private:
    bool isSecondary() const { return getSlot() == SLOT_REFLECTION2; }

    ReflectionInputs mInputs;
    PassHandles mSecondaryIntensity;
    PassHandles mSecondaryFresnel;
};

} // namespace vesk
