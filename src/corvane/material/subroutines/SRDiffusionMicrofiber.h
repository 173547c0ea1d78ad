#pragma once

#include "corvane/material/subroutines/DiffuseLight.h"
#include "corvane/material/subroutines/FuzzLayer.h"
#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/PassHandles.h"

namespace vesk {

class Control;

// Cloth: diffuse light that wraps a little past the terminator, with a
// fuzz of fibres that catches light at grazing angles.
class SRDiffusionMicrofiber : public MaterialSubroutine
{
public:
    explicit SRDiffusionMicrofiber(const Init& init);

    void build(MaterialPass pass, ShaderResourceDesc& desc) override;
    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    // A newly chosen fuzz map shows at full strength.
    static void onNewFresnelMap(Control* sender, void* subroutine);

    FuzzLayer mFuzz;

private:
    SmartReference<TextureResource> mWhite;
    DiffuseLight mDiffuseLight;
    PassHandles mMap;
    PassHandles mScatter;
    PassHandles mOcclusion;
    PassHandles mColor;
    PassHandles mMaskWithGloss;
};

} // namespace vesk
