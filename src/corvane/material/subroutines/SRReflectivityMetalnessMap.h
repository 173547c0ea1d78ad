#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class Control;

// Reflectivity from metalness: metal reflects in its albedo's colour and
// scatters nothing; everything else reflects a little, uncoloured.
class SRReflectivityMetalnessMap : public MaterialSubroutine
{
public:
    explicit SRReflectivityMetalnessMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // A newly chosen map shows as it is: Metalness 1.
    static void onNewMap(Control* sender, void* subroutine);

    SmartReference<TextureResource> mMetalnessMap;
    float mMetalness = 1.0f;
    bool mInvert = false;
    int mChannel = 0;

private:
    SmartReference<TextureResource> mWhite;
    PassHandles mMetalnessMapHandle;
    PassHandles mScaleBias;
    PassHandles mSwizzle;
};

} // namespace vesk
