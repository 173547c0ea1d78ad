/*
 * Checks how the gloss-map microsurface subroutine turns its text fields into shader uniforms, and
 * how its gloss value reacts when the map field changes. Each case parses a material text with the
 * subroutine in the microsurface slot, followed by the fuzzy diffusion and merge blocks. It then
 * binds the image-light pass and reads the uniforms back through the fixture's bindAndRead. The
 * second test reaches the live subroutine through glossOf and edits its map field directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/subroutines/SRMicrosurfaceGlossMap.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

// Cloth's fuzz can be masked by gloss, so gloss counts in its passes.
const std::string sFuzzyLit = "@Sub SRDiffusion = SRDiffusionMicrofiber\n    Mask Fuzz with Gloss = 1\n@End\n"
                         "@Sub SRMerge = SRMerge\n@End\n";

class SRMicrosurfaceGlossMapGL : public corvane_test::MaterialGL
{
};

// The cast relies on the microsurface slot holding SRMicrosurfaceGlossMap, which the text parsed
// in each test puts there.
const vesk::SRMicrosurfaceGlossMap& glossOf(const MaterialResource& material)
{
    return static_cast<const vesk::SRMicrosurfaceGlossMap&>(*material.getSubroutine(vesk::SLOT_MICROSURFACE));
}

} // namespace

TEST_F(SRMicrosurfaceGlossMapGL, ScaleBiasSwizzleAndHorizon)
{
    // Each row holds the field lines, the expected scale and bias pair, and the one-hot swizzle.
    // Invert turns gloss g into scale -g and bias 1, so 0.3 reads {-0.3, 1}. Channel 3 selects the
    // fourth component. Gloss -1 clamps to 0, which inverted gives {0, 1}.
    const struct {
        const char* fields;
        Floats scaleBias, swizzle;
    } cases[] = {
        {"", {0.7f, 0}, {1, 0, 0, 0}},
        {"    Gloss = 0.3\n    Invert = 1\n    Channel = 3\n", {-0.3f, 1}, {0, 0, 0, 1}},
        // Clamped to 0..1, read from a text beyond the slider.
        {"    Gloss = 1.5\n", {1, 0}, {1, 0, 0, 0}},
        {"    Gloss = -1\n    Invert = 1\n", {0, 1}, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(
            ("@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n" + std::string(c.fields) + "@End\n" + sFuzzyLit).c_str());
        const SceneRenderState state{};
        const Floats scaleBias = bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uGlossScaleBias", 2);
        ASSERT_EQ(scaleBias.size(), 2u) << c.fields;
        EXPECT_FLOAT_EQ(scaleBias[0], c.scaleBias[0]) << c.fields;
        EXPECT_FLOAT_EQ(scaleBias[1], c.scaleBias[1]) << c.fields;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uGlossSwizzle", 4), c.swizzle) << c.fields;
        // The horizon smoothing stays 0.5 whatever the fields hold.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uGlossHorizonSmooth", 1), Floats{0.5f});
    }
}

// From the panel: clearing the map keeps gloss, a texture set again gives
// it full strength.
TEST_F(SRMicrosurfaceGlossMapGL, ClearingTheMapKeepsGlossAndSettingOneSetsItToOne)
{
    MaterialResource material;
    material.fromString(("@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n    Gloss Map = bumps.tga\n"
                         "    Gloss = 0.4\n@End\n" +
                         sFuzzyLit)
                            .c_str());
    // The const is dropped because glossOf hands out a const reference, and the test must change
    // the map field.
    auto& gloss = const_cast<vesk::SRMicrosurfaceGlossMap&>(glossOf(material));
    auto& map = static_cast<vesk::MatFieldTexture&>(*gloss.getField("Gloss Map"));
    const auto texture = map.getTexture();
    map.setTexture(nullptr);
    EXPECT_FLOAT_EQ(gloss.mGloss, 0.4f);
    map.setTexture(texture);
    EXPECT_FLOAT_EQ(gloss.mGloss, 1.0f);
}
