/*
 * The constructor loads one noise pattern per supported sub-pixel grid size. bind sends the alpha
 * scale, then picks the pattern matching the view's grid and sends the texture, its tiling and
 * per-sample offset, and a layer scale. Without render options only the alpha scale is sent.
 */
#include "corvane/material/subroutines/SRTransparencyDither.h"

#include <algorithm>
#include <string>

#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

SRTransparencyDither::SRTransparencyDither(const Init& init) : MaterialSubroutine(init)
{
    for (int i = 0; i < sPatternCount; ++i) {
        // Files are numbered from 1, so pattern i comes from alphaNoise(i + 1).
        const std::string path = "data/texture/alphaNoise" + std::to_string(i + 1) + ".dds";
        mPatterns[i] = MaterialTextures::loadData(path.c_str(), MaterialTextures::noise());
    }
    addField(new MatFieldFloat("Alpha", mAlpha, 0.0f, 1.0f, 1.0f, MatField::ROLE_FACTOR), true, false);
}

void SRTransparencyDither::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    // Outlines show the whole mesh.
    if (pass != PASS_WIREFRAME)
        addSnippet(desc, "transparency/dither");
}

void SRTransparencyDither::link(MaterialPass pass, cpr::Shader* shader)
{
    mPattern[pass] = shader->getParameter("tDitherPattern");
    mAlphaScale[pass] = shader->getParameter("uAlphaScale");
    mDitherScaleBias[pass] = shader->getParameter("uAlphaDitherScaleBias");
    mLayerFloorScale[pass] = shader->getParameter("uLayerFloorScale");
}

void SRTransparencyDither::bind(MaterialPass pass, const SceneRenderState& state) const
{
    sendFactors(mAlphaScale[pass], &mAlpha, 1);
    // Without options there is no view to size the pattern from, so the pattern uniforms are left
    // as they were.
    if (!state.mOptions)
        return;
    const View& view = state.mOptions->mView;
    const int k = int(view.mSubKernelIndex);
    // The grid size is clamped to 1..sPatternCount: a grid of 0 uses n = 1, and a grid of 8 uses n
    // = 5.
    const int n = std::min(std::max(int(view.mSubKernelGrid), 1), sPatternCount);
    const SmartReference<TextureResource>& pattern = mPatterns[n - 1];
    unsigned width, height;
    MaterialTextures::getSize(pattern, width, height);
    const float tw = float(width), th = float(height);
    // A pattern that failed to load sends a null texture.
    cpr::Render::setParamTex(mPattern[pass], pattern ? &pattern->getTexture() : nullptr);
    float tiling[4];
    view.computeTiledNoise(width, height, tiling);
    // Each sample of the grid shifts the pattern by its own offset.
    const float scaleBias[4] = {tiling[0] * float(n), tiling[1] * float(n), float(k % n - n / 2) / tw,
                                float(k / n - n / 2) / th};
    cpr::Render::setParam4f(mDitherScaleBias[pass], scaleBias);
    // For n = 3 and a 64-texel-wide pattern, this sends (96, 0.046875).
    const float layerFloorScale[2] = {32.0f * float(n), float(n) / tw};
    cpr::Render::setParam2f(mLayerFloorScale[pass], layerFloorScale);
}

} // namespace vesk
