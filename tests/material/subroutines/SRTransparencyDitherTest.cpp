/*
 * Checks the dither transparency subroutine against a 160 by 80 view at several sub-pixel grid
 * sizes. For each case the test loads the noise pattern it expects the material to pick, then
 * derives the expected uniforms from that pattern's width and its number n.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderOptions.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRTransparencyDitherGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRTransparencyDitherGL, ThePatternAndItsOffsetsFollowTheSubPixelGrid)
{
    MaterialResource material;
    material.fromString(
        corvane_test::defaultWith("@Sub SRTransparency = SRTransparencyDither\n    Alpha = 0.5\n@End\n").c_str());
    vesk::SceneRenderOptions options;
    options.mView.mWidth = 160;
    options.mView.mHeight = 80;
    SceneRenderState state{};
    state.mOptions = &options;
    const struct {
        uint32_t grid, index;
        int pattern;
        float dx, dy;
    } cases[] = {
        {1, 0, 1, 0, 0},
        // ((k mod 2 - 1) / tw, (k div 2 - 1) / th) on the 16 x 16 pattern 2.
        {2, 0, 2, -1.0f / 16, -1.0f / 16},
        {2, 3, 2, 0, 0},
        {2, 1, 2, 0, -1.0f / 16},
        // Beyond five samples a side, pattern 5 (40 x 40) and n = 5.
        {7, 12, 5, 0, 0},
    };
    for (const auto& c : cases) {
        // The same material and options are reused, so each bind must read the grid and index
        // anew.
        options.mView.mSubKernelGrid = c.grid;
        options.mView.mSubKernelIndex = c.index;
        const std::string path = "data/texture/alphaNoise" + std::to_string(c.pattern) + ".dds";
        const auto pattern = vesk::MaterialTextures::loadData(path.c_str(), vesk::MaterialTextures::noise());
        ASSERT_TRUE(pattern);
        const float n = float(c.pattern);
        const float size = float(pattern->getTexture().getDesc().width);
        // The first two terms are the view size over the pattern width, times n. For grid 2 at
        // index 1, 1 mod 2 - 1 = 0 and 1 div 2 - 1 = -1, giving offsets 0 and -1/16.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uAlphaDitherScaleBias", 4),
                  (Floats{160.0f / size * n, 80.0f / size * n, c.dx, c.dy}))
            << c.grid << " " << c.index;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uLayerFloorScale", 2),
                  (Floats{32.0f * n, n / size}));
        EXPECT_EQ(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tDitherPattern"),
                  pattern->getTexture().getDelegate().getName());
        // The shadow-map pass only scales alpha, by the material's Alpha of 0.5.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_SHADOW_MAP, state, "uAlphaScale", 1), Floats{0.5f});
    }
}
