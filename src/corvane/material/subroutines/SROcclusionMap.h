#pragma once

#include <cstdint>

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Baked occlusion: an ambient occlusion map (or a vertex colour channel)
// that darkens the sky's light, and a cavity map that darkens the diffuse
// and reflected light of every pass.
class SROcclusionMap : public MaterialSubroutine
{
public:
    explicit SROcclusionMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mOcclusionMap;
    SmartReference<TextureResource> mCavityMap;
    float mOcclusion = 1.0f;
    float mDiffuseCavity = 1.0f;
    float mSpecularCavity = 1.0f;
    int mUVSet = 0;
    // 0 none, 1..4 R, G, B, A.
    int mVertexChannel = 0;
    int mOcclusionChannel = 0;
    int mCavityChannel = 0;

private:
    void bindAmbient() const;

    SmartReference<TextureResource> mWhite;
    int16_t mAmbientTexture = -1;
    int16_t mAmbientStrength = -1;
    int16_t mAmbientSecondaryUV = -1;
    int16_t mAmbientSwizzle = -1;
    int16_t mAmbientVertexSwizzle = -1;
    int16_t mAmbientVertexEnable = -1;
    PassHandles mCavityTexture;
    PassHandles mCavityStrength;
    PassHandles mCavitySwizzle;
};

} // namespace vesk
