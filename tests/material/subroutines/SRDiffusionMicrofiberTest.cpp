/*
 * Checks the microfiber diffusion subroutine in the image-light and direct-light passes. It covers
 * which passes get shaders, the fuzz colour and scatter uniforms, the fibre map binding, and the
 * light colour. It also checks that both passes bind without a light in the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "corvane/material/frame/Light.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sMergeBlock;

class SRDiffusionMicrofiberGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRDiffusionMicrofiberGL, FuzzColourAndScatterPerPass)
{
    MaterialResource material;
    material.fromString(("@Sub SRDiffusion = SRDiffusionMicrofiber\n    Fuzz Color = 1 0.5 0\n"
                         "    Fuzz Scatter = 0.8\n@End\n" +
                         sMergeBlock)
                            .c_str());
    // Pass indices 0, 1, 2, 4 and 5 get shaders with this text, and index 3 gets none.
    EXPECT_EQ(passesWithShaders(material), (std::vector<int>{0, 1, 2, 4, 5}));
    vesk::Light light;
    SceneRenderState state{};
    // The direct-light pass reads its light from the state. With a default-constructed Light,
    // uDirectLightColor comes out as {2, 2, 2}.
    state.mLight = &light;
    // Fuzz is 1 by default.
    const struct {
        vesk::MaterialPass pass;
        float scatter;
    } cases[] = {{vesk::PASS_IMAGE_LIGHT, 0.8f}, {vesk::PASS_DIRECT_LIGHT, 0.4f}};
    for (const auto& c : cases) {
        EXPECT_EQ(bindAndRead(material, c.pass, state, "uMicrofiberColor", 3), (Floats{1, 0.5f, 0})) << c.pass;
        const Floats scatter = bindAndRead(material, c.pass, state, "uMicrofiberScatter", 1);
        ASSERT_EQ(scatter.size(), 1u);
        // The scatter is compared with EXPECT_FLOAT_EQ rather than exact equality, because the
        // halved value comes from arithmetic.
        EXPECT_FLOAT_EQ(scatter[0], c.scatter);
        EXPECT_NE(boundTexture(material, c.pass, "tMicrofiberMap"), 0u);
    }
    EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uDirectLightColor", 3), (Floats{2, 2, 2}));
    // Without their sky or light the passes still bind.
    EXPECT_TRUE(material.bind(vesk::PASS_DIRECT_LIGHT, SceneRenderState{}));
    // Binding with an empty state must still succeed for both passes. The light and sky are
    // optional inputs, not preconditions.
    EXPECT_TRUE(material.bind(vesk::PASS_IMAGE_LIGHT, SceneRenderState{}));
}
