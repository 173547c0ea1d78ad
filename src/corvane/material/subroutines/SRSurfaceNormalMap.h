#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The shading normal from a normal map, in tangent space or, with
// "Object Space", in the object's own frame. Without a map the flat normal
// leaves the mesh's normal as it is.
class SRSurfaceNormalMap : public MaterialSubroutine
{
public:
    explicit SRSurfaceNormalMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // How stored texels become a normal: 8-bit 0..1 to -1..1 with "Scale &
    // Bias" (else as stored), with the flipped axes negated.
    static void scaleBias(bool on, const bool flips[3], float scale[3], float bias[3]);

    SmartReference<TextureResource> mNormalMap;
    bool mScaleBias = true;
    // x, y, z.
    bool mFlip[3] = {false, false, false};
    bool mObjectSpace = false;

protected:
    // The map, else the flat normal.
    const cpr::Texture* getNormalTexture() const;

    SmartReference<TextureResource> mFlatNormal;

private:
    PassHandles mObjectSpaceHandle;
    PassHandles mNormalMapHandle;
    PassHandles mScale;
    PassHandles mBias;
    PassHandles mOrthogonalize;
};

} // namespace vesk
