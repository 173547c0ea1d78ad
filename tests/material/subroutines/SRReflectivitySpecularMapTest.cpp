/*
 * Checks the specular-map reflectivity subroutine. It covers the default material's specular
 * colour, fresnel and conserve uniforms in both lit passes, and how setting or clearing the
 * specular map changes intensity and colour. The map is changed both through text order and
 * through the live map field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/subroutines/SRReflectivitySpecularMap.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRReflectivitySpecularMapGL : public corvane_test::MaterialGL
{
};

// Compares element by element within 1e-6, since values such as 0.2 need not come back bit-exact.
void expectFloatsNear(const Floats& actual, const Floats& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
}

} // namespace

TEST_F(SRReflectivitySpecularMapGL, TheDefaultMaterialReflectsAFifth)
{
    MaterialResource material;
    material.fromString(MaterialResource::sDefaultText);
    const SceneRenderState state{};
    for (vesk::MaterialPass pass : {vesk::PASS_IMAGE_LIGHT, vesk::PASS_DIRECT_LIGHT}) {
        expectFloatsNear(bindAndRead(material, pass, state, "uSpecularColor", 3), {0.2f, 0.2f, 0.2f});
        // Fresnel and Conserve Energy both read 1 in the default material.
        EXPECT_EQ(bindAndRead(material, pass, state, "uSpecularFresnel", 3), (Floats{1, 1, 1}));
        EXPECT_EQ(bindAndRead(material, pass, state, "uSpecularConserve", 1), Floats{1});
    }
}

TEST_F(SRReflectivitySpecularMapGL, ANewMapResetsIntensityAndColourAndClearingNothing)
{
    // The specular colour is intensity times colour. A map read after them resets both, giving
    // white {1, 1, 1}. A map read before them is overridden ({0.5, 0, 0}), and nil resets nothing.
    // The Fresnel fields leave the colour at the default fifth.
    const struct {
        const char* fields;
        Floats color;
    } cases[] = {
        {"    Intensity = 0.5\n    Color = 1 0 0\n    Specular Map = bumps.tga\n", {1, 1, 1}},
        {"    Specular Map = bumps.tga\n    Intensity = 0.5\n    Color = 1 0 0\n", {0.5f, 0, 0}},
        {"    Intensity = 0.5\n    Color = 1 0 0\n    Specular Map = nil\n", {0.5f, 0, 0}},
        {"    Fresnel = 0.5\n    Fresnel Color = 0 1 0\n    Conserve Energy = 0\n", {0.2f, 0.2f, 0.2f}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString((std::string(MaterialResource::sDefaultText) +
                             "@Sub SRReflectivity = SRReflectivitySpecularMap\n" + c.fields + "@End\n")
                                .c_str());
        expectFloatsNear(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, SceneRenderState{}, "uSpecularColor", 3),
                         c.color);
    }
    MaterialResource material;
    material.fromString((std::string(MaterialResource::sDefaultText) +
                         "@Sub SRReflectivity = SRReflectivitySpecularMap\n    Specular Map = bumps.tga\n"
                         "    Intensity = 0.5\n@End\n")
                            .c_str());
    auto& specular =
        const_cast<vesk::SRReflectivitySpecularMap&>(static_cast<const vesk::SRReflectivitySpecularMap&>(
            *material.getSubroutine(vesk::SLOT_REFLECTIVITY)));
    auto& map = static_cast<vesk::MatFieldTexture&>(*specular.getField("Specular Map"));
    // Clearing the map through the field keeps the intensity that was read from the text after the
    // map.
    map.setTexture(nullptr);
    EXPECT_EQ(specular.mIntensity, 0.5f);
}
