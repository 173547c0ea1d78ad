#pragma once

#include "corvane/material/subroutines/SRSurfaceNormalMap.h"

namespace vesk {

// A normal map whose texture coordinates first move along the view by a
// height, so that relief seems to stand out of the surface. Without a
// height map the normal map's alpha is the height.
class SRSurfaceParallaxMap : public SRSurfaceNormalMap
{
public:
    explicit SRSurfaceParallaxMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mHeightMap;
    int mChannel = 0;
    float mDepth = 0.03f;
    float mDepthCenter = 1.0f;

private:
    PassHandles mDepthOffset;
    PassHandles mSwizzle;
    PassHandles mHeightMapHandle;
};

} // namespace vesk
