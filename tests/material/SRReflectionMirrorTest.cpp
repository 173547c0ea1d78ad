/*
 * Tests how reflection subroutine classes fill the primary and secondary reflection slots. Each
 * test reads the default material text with @Sub blocks appended, asks planPasses for the per-pass
 * shader descriptions and compares their snippet names. The Mirror test also binds the image-light
 * pass with a sky that has no reflection images and reads the mirror uniforms back through the
 * MaterialGL helpers. The Blinn-Phong and anisotropic cases check three things: both slots give a
 * plain and a SPECULAR_SECONDARY variant of the image and direct snippets, the traced pass has one
 * reflection snippet, and passes 0 to 5 all get shaders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MaterialGL.h"
#include "ReflectionTexts.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRReflectionMirrorGL : public corvane_test::MaterialGL
{
};

// The snippet names of a pass in the order of the stage text, with " +"
// for each entry define.
std::vector<std::string> snippets(MaterialResource& material, vesk::MaterialPass pass)
{
    MaterialResource::PassPlan plans[vesk::PASS_COUNT];
    // One PassPlan is filled per pass, and only the subroutine entries of the requested pass are
    // read afterwards.
    material.planPasses(0, false, plans);
    std::vector<std::string> names;
    for (const auto& entry : plans[pass].desc.subroutines) {
        std::string name = entry.name;
        for (const auto& define : entry.defines)
            name += " +" + define.name;
        // Each name is inserted at the front, so the list comes out in the reverse of
        // desc.subroutines: entries A then B give {B, A}.
        names.insert(names.begin(), name);
    }
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST_F(SRReflectionMirrorGL, TheSecondarySlotHasMoreFieldsNoTracingAndItsOwnNames)
{
    MaterialResource material;
    material.fromString(corvane_test::defaultWith("@Sub SRReflection = SRReflectionMirror\n    Horizon Occlusion = 2\n"
                                                  "@End\n@Sub SRReflection2 = SRReflectionMirror\n"
                                                  "    Horizon Occlusion = 3\n    Secondary Intensity = 0.5\n@End\n")
                            .c_str());
    // The same class shows 1 field in the primary slot and 5 in the secondary slot, which adds its
    // own fields such as Secondary Intensity.
    EXPECT_EQ(material.getSubroutine(vesk::SLOT_REFLECTION)->getFieldCount(), 1u);
    EXPECT_EQ(material.getSubroutine(vesk::SLOT_REFLECTION2)->getFieldCount(), 5u);
    const auto traced = snippets(material, vesk::PASS_REFLECTION);
    // Both slots hold SRReflectionMirror, but the traced reflection pass must contain its snippet
    // exactly once.
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "reflection/reflectionMirror"), 1);
    const auto image = snippets(material, vesk::PASS_IMAGE_LIGHT);
    EXPECT_TRUE(contains(image, "reflection/imageMirror"));
    EXPECT_TRUE(contains(image, "reflection/imageMirror +SPECULAR_SECONDARY"));

    // Value-initialising the state leaves every member zero or null except the sky set next. The
    // sky's brightness of 2 is what both brightness uniforms are expected to read.
    SceneRenderState state{};
    state.mSkyLight = new corvane_test::SkyWithoutImages();
    const struct {
        const char* name;
        Floats value;
    } cases[] = {
        {"uMirrorHorizonFade", {2}},
        {"uMirrorSecondaryHorizonFade", {3}},
        {"uMirrorBrightness", {2}},
        {"uMirrorSecondaryBrightness", {2}},
        {"uMirrorSecondaryIntensity", {0.5f, 0.5f, 0.5f}},
    };
    // A sky without images has no reflection cube: nothing is bound and
    // nothing is read through it.
    for (const auto& c : cases)
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, c.name, c.value.size()), c.value) << c.name;
}

TEST_F(SRReflectionMirrorGL, BlinnPhongInBothSlotsCompilesItsSnippetTwice)
{
    const struct {
        const char* className;
        std::string image, direct;
        const char* samples;
    } cases[] = {
        {"SRReflectionBlinnPhong", "reflection/imagePhong", "reflection/directPhong", "SPECULAR_IMPORTANCE_SAMPLES"},
        {"SRReflectionAnisotropic", "reflection/imageAnisotropic", "reflection/directAnisotropic",
         "ANISO_IMPORTANCE_SAMPLES"},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(corvane_test::defaultWith("@Sub SRReflection = " + std::string(c.className) +
                                                      "\n@End\n@Sub SRReflection2 = " + c.className + "\n@End\n")
                                .c_str());
        // Both classes use an importance-samples define, so the image snippet names carry it
        // before any secondary define.
        const std::string samples = std::string(" +") + c.samples;
        const auto image = snippets(material, vesk::PASS_IMAGE_LIGHT);
        const auto first = std::find(image.begin(), image.end(), c.image + samples);
        ASSERT_NE(first, image.end()) << c.className;
        // The secondary variant must directly follow the primary one in the reversed list.
        // Otherwise the two compiled copies are out of the expected order.
        EXPECT_EQ(*(first + 1), c.image + samples + " +SPECULAR_SECONDARY");
        const auto direct = snippets(material, vesk::PASS_DIRECT_LIGHT);
        EXPECT_TRUE(contains(direct, c.direct));
        EXPECT_TRUE(contains(direct, c.direct + " +SPECULAR_SECONDARY"));
        const auto traced = snippets(material, vesk::PASS_REFLECTION);
        EXPECT_EQ(std::count(traced.begin(), traced.end(), "reflection/reflectionPhong"), 1) << c.className;
        // Passes 0 to 5 all get shaders, so putting the class in both slots adds no pass and drops
        // none.
        EXPECT_EQ(passesWithShaders(material), (std::vector<int>{0, 1, 2, 3, 4, 5})) << c.className;
    }
}
