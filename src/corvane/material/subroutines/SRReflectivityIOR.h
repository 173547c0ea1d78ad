#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Reflectivity from the refractive indices of the surface (per colour
// channel, through a hue) and of the medium around it (the scene's).
class SRReflectivityIOR : public MaterialSubroutine
{
public:
    explicit SRReflectivityIOR(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mIndexMap;
    float mIndex = 2.0f;
    float mIndexHue[3] = {1.0f, 1.0f, 1.0f};

private:
    SmartReference<TextureResource> mWhite;
    PassHandles mIndexMapHandle;
    PassHandles mSurfaceIndex;
    PassHandles mMediumIndex;
};

} // namespace vesk
