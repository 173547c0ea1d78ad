#pragma once

#include "corvane/material/subroutines/DiffuseLight.h"
#include "corvane/material/core/MaterialSubroutine.h"

namespace vesk {

// Diffuse light spread evenly over the half space above the surface: the
// sky's diffuse encoding in the image-light pass, one light's cosine term
// in each direct-light pass.
class SRDiffusionLambertian : public MaterialSubroutine
{
public:
    explicit SRDiffusionLambertian(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

private:
    DiffuseLight mDiffuseLight;
    int16_t mLambert = -1;
};

} // namespace vesk
