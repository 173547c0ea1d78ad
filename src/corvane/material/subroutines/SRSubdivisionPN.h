#pragma once

#include "corvane/material/subroutines/SRSubdivisionFlat.h"

namespace vesk {

// Subdivision onto the curved triangles that the vertex normals describe
// (point-normal triangles), blended with the flat ones by "Smoothing".
class SRSubdivisionPN : public SRSubdivisionFlat
{
public:
    explicit SRSubdivisionPN(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    float mSmoothing = 1.0f;

protected:
    const char* getSnippet() const override { return "subdivision/pn"; }

private:
    PassHandles mSmoothingHandle;
};

} // namespace vesk
