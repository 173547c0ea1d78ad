#pragma once

#include <cstdint>

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Light the surface gives off: an emissive map times a colour, plus an
// even glow, both scaled by the intensity. Drawn with the sky's light.
class SREmissiveMap : public MaterialSubroutine
{
public:
    explicit SREmissiveMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mEmissiveMap;
    float mColor[3] = {1.0f, 1.0f, 1.0f};
    float mGlow[3] = {0.0f, 0.0f, 0.0f};
    float mIntensity = 1.0f;

private:
    SmartReference<TextureResource> mBlack;
    int16_t mMap = -1;
    int16_t mEmissiveColor = -1;
    int16_t mEmission = -1;
};

} // namespace vesk
