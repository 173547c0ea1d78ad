/*
 * Checks that the map emissive subroutine scales both its glow and its colour by the intensity,
 * with and without an emissive map. It also checks that the black texture stands in on the sampler
 * when the text names no map.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"
#include "corvane/material/core/MaterialTextures.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SREmissiveMapGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SREmissiveMapGL, GlowIsScaledWithOrWithoutAMap)
{
    const auto black = vesk::MaterialTextures::loadData(vesk::MaterialTextures::sBlack, cpr::TextureDesc());
    ASSERT_TRUE(black);
    // The first case gives no map line and the second names bumps.tga. The expected uniforms are
    // the same for both.
    for (const char* map : {"", "    Emissive Map = bumps.tga\n"}) {
        MaterialResource material;
        material.fromString(corvane_test::defaultWith("@Sub SREmissive = SREmissiveMap\n" + std::string(map) +
                                                      "    Glow = 0.5 0.25 0\n    Intensity = 2\n"
                                                      "    Color = 1 0 1\n@End\n")
                                .c_str());
        const SceneRenderState state{};
        // The glow is multiplied by Intensity 2: 0.5 × 2 = 1, 0.25 × 2 = 0.5, and 0 stays 0.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uEmission", 3), (Floats{1, 0.5f, 0})) << map;
        // The colour is multiplied by the same intensity: (1, 0, 1) × 2 = (2, 0, 2).
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uEmissiveColor", 3), (Floats{2, 0, 2}));
        // The black texture is bound exactly when the map string is empty, so the comparison
        // result must equal *map == '\0'.
        EXPECT_EQ(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tEmissiveMap") ==
                      black->getTexture().getDelegate().getName(),
                  *map == '\0')
            << map;
    }
}
