#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The Dota game's reflectivity: a second mask whose channels weigh the
// specular intensity (R), the rim light (G), tinting by the base colour
// (B) and the specular exponent (A); the rim light shows with the sky's
// light only.
class SRReflectivityDota : public MaterialSubroutine
{
public:
    explicit SRReflectivityDota(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mMask2;
    float mSpecularExponent = 256.0f;
    float mSpecularScale = 1.0f;
    float mSpecularTint[3] = {1.0f, 1.0f, 1.0f};
    float mRimLightScale = 1.0f;
    float mRimLightTint[3] = {1.0f, 1.0f, 1.0f};
    // R (Spec), G (Rim), B (Tint), A (Exp).
    bool mMask2Enable[4] = {true, true, true, true};

private:
    SmartReference<TextureResource> mWhite;
    PassHandles mMask2Handle;
    PassHandles mExponent;
    PassHandles mSpecularScaleHandle;
    PassHandles mRimLightScaleHandle;
    PassHandles mMask2EnableHandle;
};

} // namespace vesk
