#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"

namespace vesk {

// Ties each pass shader together: the pass's merge snippet turns the
// other slots' results into the pass's output, and the transforms into the
// pass's light space come from here. Asks for the depth/normal, wireframe
// and shadow-map passes.
class SRMerge : public MaterialSubroutine
{
public:
    explicit SRMerge(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

private:
    // The transforms into the pass's light space; none in an image-light
    // pass without a sky, whose light space is unknown.
    void bindLightSpace(MaterialPass pass, const SceneRenderState& state) const;

    PassHandles mModelLightMatrix;
    PassHandles mLightSpaceCameraPosition;
    PassHandles mModelInverseTransposeLightMatrix;
    PassHandles mModelViewProjectionMatrix;
    PassHandles mScreenTexCoordScaleBias;
    int16_t mWireframeColor = -1;
    int16_t mShadow = -1;
};

} // namespace vesk
