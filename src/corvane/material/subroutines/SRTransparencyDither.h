#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Dithered transparency: each fragment is drawn or not by comparing its
// opacity with a threshold pattern tiled over the screen; the pattern fits
// the view's sub-pixel grid, so accumulated jittered frames resolve the
// dither into smooth transparency.
class SRTransparencyDither : public MaterialSubroutine
{
public:
    static constexpr int sPatternCount = 5;

    explicit SRTransparencyDither(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    float mAlpha = 1.0f;

private:
    // Pattern i for sub-pixel grids of i + 1 samples a side.
    SmartReference<TextureResource> mPatterns[sPatternCount];
    PassHandles mPattern;
    PassHandles mAlphaScale;
    PassHandles mDitherScaleBias;
    PassHandles mLayerFloorScale;
};

} // namespace vesk
