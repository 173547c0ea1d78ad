#pragma once

#include <cstdint>

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Glow of hot matter: a black body's colour and brightness at a
// temperature that a heat map spreads between a minimum and the maximum.
class SREmissiveHeat : public MaterialSubroutine
{
public:
    // The mapping the spectrum ramp is made with: u = mireds / this, where
    // mireds = 1e6 / kelvin.
    static constexpr float sSpectrumMireds = 1000.0f;

    explicit SREmissiveHeat(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mHeatMap;
    float mMinimumTemperature = 0.0f;
    float mTemperature = 2000.0f;
    float mIntensity = 1.0f;

private:
    SmartReference<TextureResource> mSpectrum;
    SmartReference<TextureResource> mWhite;
    int16_t mSpectrumHandle = -1;
    int16_t mHeatMapHandle = -1;
    int16_t mRange = -1;
};

} // namespace vesk
