#pragma once

#include "corvane/material/subroutines/SRDiffusionLambertian.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The Dota game's diffuse light: Lambertian under the sky; under a light
// the half-Lambert term looks its shading up in a warp ramp.
class SRDiffusionDota : public SRDiffusionLambertian
{
public:
    explicit SRDiffusionDota(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mDiffuseWarp;

private:
    SmartReference<TextureResource> mHalfLambert;
    int16_t mGradient = -1;
};

} // namespace vesk
