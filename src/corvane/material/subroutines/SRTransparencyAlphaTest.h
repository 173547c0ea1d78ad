#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"

namespace vesk {

// Cutout: fragments whose opacity (albedo alpha x Alpha) falls below the
// threshold are not drawn at all, in every pass but the wireframe.
class SRTransparencyAlphaTest : public MaterialSubroutine
{
public:
    explicit SRTransparencyAlphaTest(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    float mThreshold = 0.5f;
    float mAlpha = 1.0f;

private:
    PassHandles mTestValue;
    PassHandles mAlphaScale;
};

} // namespace vesk
