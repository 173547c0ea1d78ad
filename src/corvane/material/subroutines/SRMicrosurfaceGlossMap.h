#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class Control;

// Gloss (the smoothness of the microsurface) from one channel of a map,
// scaled, or inverted for maps that store roughness.
class SRMicrosurfaceGlossMap : public MaterialSubroutine
{
public:
    explicit SRMicrosurfaceGlossMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // A newly chosen map shows as it is: Gloss goes to 1.
    static void onNewGlossMap(Control* sender, void* subroutine);

    SmartReference<TextureResource> mGlossMap;
    int mChannel = 0;
    float mGloss = 0.7f;
    float mHorizonSmoothing = 0.5f;
    bool mInvert = false;

private:
    SmartReference<TextureResource> mWhite;
    PassHandles mGlossMapHandle;
    PassHandles mScaleBias;
    PassHandles mSwizzle;
    PassHandles mHorizonSmooth;
};

} // namespace vesk
