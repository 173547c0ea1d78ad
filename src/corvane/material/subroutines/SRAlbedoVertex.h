#pragma once

#include "corvane/material/subroutines/SRAlbedoMap.h"

namespace vesk {

// The albedo map's colour times the mesh's vertex colour, whose alpha may
// be the opacity and whose colour may be stored as sRGB.
class SRAlbedoVertex : public SRAlbedoMap
{
public:
    explicit SRAlbedoVertex(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    bool mVertexColor = true;
    bool mSRGBColor = false;
    bool mVertexAlpha = false;

private:
    PassHandles mVertexColorHandle;
};

} // namespace vesk
