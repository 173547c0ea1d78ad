/*
 * Checks the temperature range uniform and the spectrum texture of the heat emissive subroutine in
 * the image-light pass. Each case sets the minimum temperature, the temperature or the intensity.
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

class SREmissiveHeatGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SREmissiveHeatGL, TheRangeNeverRunsBackwards)
{
    const struct {
        const char* fields;
        Floats range;
    } cases[] = {
        {"", {0, 2000, 25}},
        {"    Minimum Temperature (K) = 3000\n", {2000, 2000, 25}},
        {"    Minimum Temperature (K) = 500\n    Temperature (K) = 1500\n    Intensity = 2\n", {500, 1500, 50}},
    };
    // The default range is 0 to 2000 with a third value of 25. A minimum of 3000 is held to the
    // 2000 maximum, so the range never runs backwards. Intensity 2 doubles the third value to 50.
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(
            corvane_test::defaultWith("@Sub SREmissive = SREmissiveHeat\n" + std::string(c.fields) + "@End\n").c_str());
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, SceneRenderState{}, "uEmissiveHeatRange", 3), c.range)
            << c.fields;
        EXPECT_NE(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tEmissiveHeatSpectrum"), 0u);
    }
}
