#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The Dota game's albedo: a colour map with a tiled detail map, a first
// mask whose channels weigh the detail (R), a mask (G), metalness (B) and
// self-illumination (A), and the fresnel ramps its rim light reads.
class SRAlbedoDota : public MaterialSubroutine
{
public:
    explicit SRAlbedoDota(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mColorMap;
    bool mAlphaFromNormalMap = false;
    SmartReference<TextureResource> mMask1;
    // R (Det), G (Mask), B (Metal), A (Illum).
    bool mMask1Enable[4] = {true, true, true, true};
    float mSelfIllumination = 1.0f;
    SmartReference<TextureResource> mDetailMap;
    float mDetailStrength = 1.0f;
    float mDetailTile = 1.0f;
    SmartReference<TextureResource> mFresnelWarp;
    SmartReference<TextureResource> mFresnelColorWarp;

private:
    SmartReference<TextureResource> mWhite;
    SmartReference<TextureResource> mBlackTransparent;
    SmartReference<TextureResource> mDefaultFresnel;
    SmartReference<TextureResource> mDefaultEdgeColor;
    PassHandles mColorMapHandle;
    PassHandles mMask1Handle;
    PassHandles mDetailMapHandle;
    PassHandles mFresnelWarpHandle;
    PassHandles mEdgeColorWarpHandle;
    PassHandles mDetail;
    PassHandles mDetailTileHandle;
    PassHandles mSelfIlluminationHandle;
    PassHandles mIgnoreAlpha;
    PassHandles mMask1EnableHandle;
};

} // namespace vesk
