#pragma once

#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/subroutines/SRReflectionBlinnPhong.h"

namespace vesk {

class Control;

// Blinn-Phong stretched along a direction, as on brushed metal or hair:
// the direction comes from a map or from an angle in the tangent plane. In
// the secondary slot the layer's highlight may shift along it.
class SRReflectionAnisotropic : public SRReflectionBlinnPhong
{
public:
    explicit SRReflectionAnisotropic(const Init& init);

    void link(MaterialPass pass, cpr::Shader* shader) override;
    void bind(MaterialPass pass, const SceneRenderState& state) const override;

    void buildRandomValueTable() override { SRReflectionBlinnPhong::buildRandomValueTable(); }

    // A newly chosen map gives the directions: the angle goes back to 0.
    static void onNewDirMap(Control* sender, void* subroutine);

    SmartReference<TextureResource> mDirectionMap;
    bool mScaleBias = true;
    bool mSwapDirection = false;
    float mAnisotropyDirection = 0.0f;
    float mAnisotropy = 1.0f;
    float mRefractionShift = 0.0f;

private:
    SmartReference<TextureResource> mGray;
    // Greyed out while a map gives the directions.
    SmartReference<MatFieldFloat> mDirectionField;
    PassHandles mDirectionMapHandle;
    PassHandles mDirectionMapScale;
    PassHandles mDirectionMapBias;
    PassHandles mDirectionMapSwizzle;
    PassHandles mDirectionConst;
    PassHandles mSpread;
    PassHandles mShift;
};

} // namespace vesk
