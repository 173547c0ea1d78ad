#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The base colour: a colour map (white when none is chosen) times a colour.
class SRAlbedoMap : public MaterialSubroutine
{
public:
    explicit SRAlbedoMap(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    SmartReference<TextureResource> mAlbedoMap;
    float mColor[3] = {1.0f, 1.0f, 1.0f};

private:
    SmartReference<TextureResource> mWhite;
    PassHandles mAlbedoMapHandle;
    PassHandles mAlbedoMapColor;
};

} // namespace vesk
