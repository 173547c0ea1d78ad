#pragma once

#include "corvane/material/subroutines/SRSurfaceNormalMap.h"

namespace vesk {

// A normal map with a second, tiled normal map of fine detail blended in
// by a weight map, in either texture coordinate set.
class SRSurfaceDetailNormalMap : public SRSurfaceNormalMap
{
public:
    explicit SRSurfaceDetailNormalMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mDetailNormalMap;
    // 1: the second texture coordinate set; any other value the first.
    int mUVSet = 0;
    bool mDetailScaleBias = true;
    bool mDetailFlip[3] = {false, false, false};
    float mDetailTiling = 1.0f;
    float mDetailOffset = 0.0f;
    SmartReference<TextureResource> mDetailWeightMap;
    int mDetailChannel = 0;
    float mDetailWeight = 1.0f;

private:
    SmartReference<TextureResource> mWhite;
    PassHandles mDetailNormalMapHandle;
    PassHandles mDetailWeightMapHandle;
    PassHandles mTiling;
    PassHandles mWeight;
    PassHandles mWeightSwizzle;
    PassHandles mUseSecondaryUV;
    PassHandles mScale;
    PassHandles mBias;
};

} // namespace vesk
