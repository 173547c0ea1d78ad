#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// Moves tessellated vertices along their normal by a height map, around
// "Scale Center"; with "Relative Scale" the scale is a share of the mesh's
// size.
class SRDisplacementHeight : public MaterialSubroutine
{
public:
    explicit SRDisplacementHeight(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // The scale s and the centre c of both displacement classes: c only
    // with a map, so that the black fallback moves nothing.
    static void scaleAndCenter(const SmartReference<TextureResource>& map, float scale, float center,
                               bool relative, const SceneRenderState& state, float& s, float& c);

    SmartReference<TextureResource> mDisplacementMap;
    float mScale = 1.0f;
    float mScaleCenter = 0.5f;
    bool mRelativeScale = true;

private:
    SmartReference<TextureResource> mBlack;
    PassHandles mMapHandle;
    PassHandles mScaleBias;
};

} // namespace vesk
