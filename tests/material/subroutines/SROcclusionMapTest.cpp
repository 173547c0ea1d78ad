/*
 * Checks the occlusion-map subroutine's uniforms: vertex-channel selection, occlusion and cavity
 * swizzles, and the strength values. Each case adds the subroutine to the default text through
 * defaultWith, with Occlusion fixed at 0.25 and Diffuse Cavity at 0.5, so only the channel fields
 * vary. Uniforms are then read in the image and direct light passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SROcclusionMapGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SROcclusionMapGL, VertexChannelSwizzlesAndCavityValues)
{
    // Vertex Channel counts from 1, so 4 gives {0, 0, 0, 1}, and the enable uniform reads 0 when a
    // vertex channel is set and 1 when none is. The map channels count from 0 and clamp, so 7
    // picks the fourth component and -1 the first.
    const struct {
        const char* fields;
        Floats vertexSwizzle;
        float vertexEnable;
        Floats swizzle, cavitySwizzle;
    } cases[] = {
        {"", {0, 0, 0, 0}, 1, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"    Vertex Channel = 4\n", {0, 0, 0, 1}, 0, {1, 0, 0, 0}, {1, 0, 0, 0}},
        // Out of range from a text: clamped, and no vertex channel.
        {"    Vertex Channel = 9\n    Channel;occlusion = 7\n    Channel;cavity = -1\n", {0, 0, 0, 0}, 1, {0, 0, 0, 1},
         {1, 0, 0, 0}},
        {"    Channel;occlusion = 2\n    Channel;cavity = 1\n", {0, 0, 0, 0}, 1, {0, 0, 1, 0}, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(corvane_test::defaultWith("@Sub SROcclusion = SROcclusionMap\n    Occlusion = 0.25\n"
                                                      "    Diffuse Cavity = 0.5\n" +
                                                      std::string(c.fields) + "@End\n")
                                .c_str());
        const SceneRenderState state{};
        const vesk::MaterialPass image = vesk::PASS_IMAGE_LIGHT;
        EXPECT_EQ(bindAndRead(material, image, state, "uAmbientOcclusionVertexSwizzle", 4), c.vertexSwizzle) << c.fields;
        EXPECT_EQ(bindAndRead(material, image, state, "uAmbientOcclusionVertexEnable", 1), Floats{c.vertexEnable});
        EXPECT_EQ(bindAndRead(material, image, state, "uAmbientOcclusionSwizzle", 4), c.swizzle) << c.fields;
        // Occlusion 0.25 arrives as the pair {0.25, 0.75}: the value and one minus it.
        EXPECT_EQ(bindAndRead(material, image, state, "uAmbientOcclusionStrength", 2), (Floats{0.25f, 0.75f}));
        for (vesk::MaterialPass pass : {vesk::PASS_IMAGE_LIGHT, vesk::PASS_DIRECT_LIGHT}) {
            EXPECT_EQ(bindAndRead(material, pass, state, "uCavitySwizzle", 4), c.cavitySwizzle) << c.fields;
            // Diffuse Cavity 0.5 fills the first two components, and both cavity uniforms read the
            // same in the two lit passes.
            EXPECT_EQ(bindAndRead(material, pass, state, "uCavityStrength", 4), (Floats{0.5f, 0.5f, 1, 0}));
        }
        // Ambient occlusion is the sky's alone.
        EXPECT_TRUE(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uAmbientOcclusionStrength", 2).empty());
    }
}
