#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class Control;

// Reflectivity from a specular colour map times a colour, rising towards a
// fresnel colour at grazing angles; what is reflected may be taken from the
// diffuse light (energy conservation). The reflectivity of new materials.
class SRReflectivitySpecularMap : public MaterialSubroutine
{
public:
    explicit SRReflectivitySpecularMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // A newly chosen map shows as it is: Intensity 1, Color white.
    static void onNewSpecMap(Control* sender, void* subroutine);

    SmartReference<TextureResource> mSpecularMap;
    float mIntensity = 0.2f;
    float mColor[3] = {1.0f, 1.0f, 1.0f};
    float mFresnel = 1.0f;
    float mFresnelColor[3] = {1.0f, 1.0f, 1.0f};
    bool mConserveEnergy = true;

private:
    SmartReference<TextureResource> mWhite;
    PassHandles mSpecularMapHandle;
    PassHandles mSpecularColor;
    PassHandles mSpecularFresnel;
    PassHandles mSpecularConserve;
};

} // namespace vesk
