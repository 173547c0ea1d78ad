#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/DepthStencilState.h"

namespace vesk {

// Additive transparency: the surface's light is added to what lies behind
// it, which is tinted by the surface; nothing of it goes into the depth
// prepass or shadow maps, and it writes no depth.
class SRTransparencyAdd : public MaterialSubroutine
{
public:
    explicit SRTransparencyAdd(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    // Pushes the additive blend and no-depth-write states in the
    // image-light pass; unbind pops them.
    void bind(MaterialPass pass, const SceneRenderState& state) const override;
    void unbind(MaterialPass pass) const override;

    bool mIncludeDiffuse = false;
    float mAlpha = 1.0f;
    float mTint[3] = {1.0f, 1.0f, 1.0f};

private:
    cpr::BlendState mBlendState;
    cpr::DepthStencilState mDepthStencilState;
    PassHandles mBlendAlpha;
};

} // namespace vesk
