/*
 * Checks the metalness-map reflectivity subroutine's scale and bias and its channel swizzle. It
 * also checks how a map set in the text affects the metalness value, depending on the order of the
 * fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRReflectivityMetalnessMapGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRReflectivityMetalnessMapGL, ScaleBiasSwizzleAndTheMapHandler)
{
    // Inverted metalness m gives scale -m and bias 1. Channel counts from 0 and clamps, so 5 picks
    // the fourth component. A map read after Metalness resets it to 1, while Metalness read after
    // the map keeps 0.3.
    const struct {
        const char* fields;
        Floats scaleBias, swizzle;
    } cases[] = {
        {"", {1, 0}, {1, 0, 0, 0}},
        {"    Metalness = 0.3\n    Invert = 1\n", {-0.3f, 1}, {1, 0, 0, 0}},
        // Read from a text beyond the slider: clamped.
        {"    Metalness = 1.5\n    Channel = 5\n", {1, 0}, {0, 0, 0, 1}},
        {"    Metalness = 0.3\n    Metalness Map = bumps.tga\n    Channel = 1\n", {1, 0}, {0, 1, 0, 0}},
        {"    Metalness Map = bumps.tga\n    Metalness = 0.3\n", {0.3f, 0}, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString((std::string(MaterialResource::sDefaultText) +
                             "@Sub SRReflectivity = SRReflectivityMetalnessMap\n" + c.fields + "@End\n")
                                .c_str());
        const Floats scaleBias =
            bindAndRead(material, vesk::PASS_IMAGE_LIGHT, SceneRenderState{}, "uMetalnessScaleBias", 2);
        ASSERT_EQ(scaleBias.size(), 2u) << c.fields;
        EXPECT_FLOAT_EQ(scaleBias[0], c.scaleBias[0]) << c.fields;
        EXPECT_FLOAT_EQ(scaleBias[1], c.scaleBias[1]) << c.fields;
        // The swizzle is read in the direct-light pass and the scale and bias in the image-light
        // pass, so both passes carry these uniforms.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, SceneRenderState{}, "uMetalnessSwizzle", 4),
                  c.swizzle)
            << c.fields;
    }
}
