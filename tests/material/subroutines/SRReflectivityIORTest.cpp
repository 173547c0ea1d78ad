/*
 * Checks that the IOR reflectivity subroutine blends its surface index towards 1 in each channel
 * by the hue. It also takes the medium index from the scene state and binds its refractive-index
 * texture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRReflectivityIORGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRReflectivityIORGL, TheHueBlendsTheIndexTowardsOneAndTheMediumComesFromTheScene)
{
    MaterialResource material;
    material.fromString((std::string(MaterialResource::sDefaultText) +
                         "@Sub SRReflectivity = SRReflectivityIOR\n    Index = 1.5\n    Index Hue = 1 0 0.5\n@End\n")
                            .c_str());
    SceneRenderState state{};
    state.mRefractiveIndex = 1.33f;
    // Each channel is 1 + (1.5 - 1) × hue, so red is 1.5, green 1 and blue 1.25.
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uReflectivitySurfaceIndex", 3),
              (Floats{1.5f, 1, 1.25f}));
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uReflectivityMediumIndex", 1), Floats{1.33f});
    EXPECT_NE(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tReflectivityRefractiveIndex"), 0u);
}
