/*
 * Checks the parallax surface subroutine: which texture and channel supply the height, how Depth
 * and Depth Center become a uniform, and which surface subroutines each pass plans. planOf plans
 * every pass into a local array and returns the one asked for, so plans can be inspected without
 * binding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "corvane/material/core/MaterialTextures.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sLambertianLit;

class SRSurfaceParallaxMapGL : public corvane_test::MaterialGL
{
};

// Fills one plan per pass, with the same mask and flag on every call here.
MaterialResource::PassPlan planOf(MaterialResource& material, vesk::MaterialPass pass)
{
    MaterialResource::PassPlan plans[vesk::PASS_COUNT];
    material.planPasses(1 << vesk::PASS_EXPORT, false, plans);
    return plans[pass];
}

} // namespace

TEST_F(SRSurfaceParallaxMapGL, HeightComesFromTheMapOrTheNormalMapsAlpha)
{
    const auto flat = vesk::MaterialTextures::loadData(vesk::MaterialTextures::sFlatNormal, cpr::TextureDesc());
    ASSERT_TRUE(flat);
    // The swizzle is one-hot over RGBA. With no Height Map, the alpha of the normal map (or of the
    // flat normal) is read. Otherwise Channel, clamped to 0 to 3, picks the height map's
    // component.
    const struct {
        const char* fields;
        Floats swizzle;
        bool flatHeight;
    } cases[] = {
        // Flat normal's alpha: the height that shifts nothing.
        {"", {0, 0, 0, 1}, true},
        {"    Normal Map = bumps.tga\n", {0, 0, 0, 1}, false},
        {"    Height Map = bumps.tga\n    Channel = 1\n", {0, 1, 0, 0}, false},
        // Channels read from a text are clamped.
        {"    Height Map = bumps.tga\n    Channel = 7\n", {0, 0, 0, 1}, false},
        {"    Height Map = bumps.tga\n    Channel = -2\n", {1, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(("@Sub SRSurface = SRSurfaceParallaxMap\n" + std::string(c.fields) + "@End\n" + sLambertianLit).c_str());
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, SceneRenderState{}, "uParallaxSwizzle", 4), c.swizzle)
            << c.fields;
        // Without a Height Map field the height sampler shares the normal map's texture; naming
        // one makes the two differ.
        const unsigned height = boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tParallaxHeightMap");
        EXPECT_NE(height, 0u);
        EXPECT_EQ(height == flat->getTexture().getDelegate().getName(), c.flatHeight) << c.fields;
        EXPECT_EQ(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tNormalMap") == height,
                  std::string(c.fields).find("Height") == std::string::npos)
            << c.fields;
    }
}

TEST_F(SRSurfaceParallaxMapGL, DepthAndCentreAndThePassesWithRelief)
{
    MaterialResource material;
    material.fromString(
        ("@Sub SRSurface = SRSurfaceParallaxMap\n    Depth = 0.1\n    Depth Center = 0.25\n@End\n" + sLambertianLit).c_str());
    // Depth 0.1 and Depth Center 0.25 give 0.1 and 1 - 0.25 = 0.75.
    const Floats offset = bindAndRead(material, vesk::PASS_DEPTH_NORMAL, SceneRenderState{}, "uParallaxDepthOffset", 2);
    ASSERT_EQ(offset.size(), 2u);
    EXPECT_FLOAT_EQ(offset[0], 0.1f);
    EXPECT_FLOAT_EQ(offset[1], 0.75f);
    for (int pass = 0; pass < vesk::PASS_COUNT; ++pass) {
        std::vector<std::string> names;
        for (const auto& subroutine : planOf(material, vesk::MaterialPass(pass)).desc.subroutines)
            names.push_back(subroutine.name);
        // Passes up to PASS_REFLECTION add the parallax subroutine before the normal-map one, and
        // later passes keep only the normal map. Only the tail of each plan's list is compared.
        const bool relief = pass <= vesk::PASS_REFLECTION;
        // Collected in build order; the shader resource puts the base's first.
        const std::vector<std::string> surface =
            relief ? std::vector<std::string>{"surface/parallaxMap", "surface/normalMap"}
                   : std::vector<std::string>{"surface/normalMap"};
        ASSERT_GE(names.size(), surface.size());
        EXPECT_EQ(std::vector<std::string>(names.end() - long(surface.size()), names.end()), surface) << pass;
    }
}
