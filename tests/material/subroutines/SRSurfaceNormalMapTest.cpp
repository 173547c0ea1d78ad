/*
 * Checks the normal-map surface subroutine's uniforms and texture binding for a table of field
 * texts, for several tangent methods, and with and without a named map. Each case parses an "@Sub
 * SRSurface" block followed by the shared lit block, binds a pass and reads values back through
 * the fixture's helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/platform/resource/TextureResource.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sLambertianLit;

class SRSurfaceNormalMapGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRSurfaceNormalMapGL, ScaleBiasFlipsAndSpaceFollowTheFields)
{
    // Scale and bias turn a stored value v into v * scale + bias, so by default 0 maps to -1 and 1
    // maps to 1. A flip negates both terms on its axis. Scale & Bias = 0 leaves 1 and 0, so only
    // the sign remains. Object Space moves the one-hot selector from its first slot to its second.
    const struct {
        const char* fields;
        Floats scale, bias, objectSpace;
    } cases[] = {
        {"", {2, 2, 2}, {-1, -1, -1}, {1, 0, 0}},
        {"    Scale & Bias = 0\n", {1, 1, 1}, {0, 0, 0}, {1, 0, 0}},
        {"    Flip Y = 1\n", {2, -2, 2}, {-1, 1, -1}, {1, 0, 0}},
        {"    Scale & Bias = 0\n    Flip X = 1\n    Flip Z = 1\n", {-1, 1, -1}, {0, 0, 0}, {1, 0, 0}},
        {"    Object Space = 1\n", {2, 2, 2}, {-1, -1, -1}, {0, 1, 0}},
    };
    const SceneRenderState state{};
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(("@Sub SRSurface = SRSurfaceNormalMap\n" + std::string(c.fields) + "@End\n" + sLambertianLit).c_str());
        // The same uniforms are expected in the depth-normal, image-light and direct-light passes.
        for (vesk::MaterialPass pass : {vesk::PASS_DEPTH_NORMAL, vesk::PASS_IMAGE_LIGHT, vesk::PASS_DIRECT_LIGHT}) {
            EXPECT_EQ(bindAndRead(material, pass, state, "uNormalMapScale", 3), c.scale) << c.fields << pass;
            EXPECT_EQ(bindAndRead(material, pass, state, "uNormalMapBias", 3), c.bias) << c.fields << pass;
            EXPECT_EQ(bindAndRead(material, pass, state, "uNormalMapObjectSpace", 3), c.objectSpace) << c.fields;
        }
    }
}

TEST_F(SRSurfaceNormalMapGL, WithoutAMapTheFlatNormalIsBound)
{
    MaterialResource material;
    material.fromString(("@Sub SRSurface = SRSurfaceNormalMap\n@End\n" + sLambertianLit).c_str());
    // The comparison is by GL texture name, so without a Normal Map field the material must bind
    // the very texture that loadData returns for sFlatNormal.
    const auto flat = vesk::MaterialTextures::loadData(vesk::MaterialTextures::sFlatNormal, cpr::TextureDesc());
    ASSERT_TRUE(flat);
    ASSERT_TRUE(material.bind(vesk::PASS_IMAGE_LIGHT, SceneRenderState{}));
    EXPECT_EQ(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tNormalMap"), flat->getTexture().getDelegate().getName());

    MaterialResource mapped;
    mapped.fromString(("@Sub SRSurface = SRSurfaceNormalMap\n    Normal Map = bumps.tga\n@End\n" + sLambertianLit).c_str());
    ASSERT_TRUE(mapped.bind(vesk::PASS_IMAGE_LIGHT, SceneRenderState{}));
    // A named map must replace the flat texture with a real, nonzero one.
    EXPECT_NE(boundTexture(mapped, vesk::PASS_IMAGE_LIGHT, "tNormalMap"), flat->getTexture().getDelegate().getName());
    EXPECT_NE(boundTexture(mapped, vesk::PASS_IMAGE_LIGHT, "tNormalMap"), 0u);
}

TEST_F(SRSurfaceNormalMapGL, BakedTangentsAreNotMadeOrthogonal)
{
    MaterialResource material;
    material.fromString(("@Sub SRSurface = SRSurfaceNormalMap\n@End\n" + sLambertianLit).c_str());
    // Tangent methods -1, 0 and 2 keep orthogonalising on, while 1 and 3 turn it off. The material
    // is parsed once and bound again for each state.
    const struct {
        int method;
        float orthogonalize;
    } cases[] = {{-1, 1}, {0, 1}, {1, 0}, {2, 1}, {3, 0}};
    for (const auto& c : cases) {
        SceneRenderState state{};
        state.mTangentMethod = c.method;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uNormalMapOrthogonalize", 1),
                  Floats{c.orthogonalize})
            << c.method;
    }
}
