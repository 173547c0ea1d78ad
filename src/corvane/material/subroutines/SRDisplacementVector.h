#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Moves tessellated vertices by the vectors of a map, in object or tangent
// space, each axis flippable.
class SRDisplacementVector : public MaterialSubroutine
{
public:
    explicit SRDisplacementVector(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mDisplacementMap;
    bool mTangentSpace = false;
    bool mFlip[3] = {false, false, false};
    float mScale = 1.0f;
    float mScaleCenter = 0.0f;
    bool mRelativeScale = false;

private:
    SmartReference<TextureResource> mBlack;
    PassHandles mMapHandle;
    PassHandles mScaleHandle;
    PassHandles mBias;
    PassHandles mTangentSpaceHandle;
};

} // namespace vesk
