/*
 * Checks the subdivision and displacement subroutines on a context without tessellation shaders.
 * Their field lists end in a tinted notice, and the material reports a different topology from the
 * one the subroutine asks for. The tests also check the snippets and defines each pass plans, and
 * a tessellation factor scaled by the object's size. Materials pair the subroutine with the
 * lambertian lit blocks. box builds bounds of chosen extents, and fieldsAndComments lists fields
 * with comments marked by "#".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/TessellationProbe.h"
#include "corvane/material/fields/MatFieldComment.h"
#include "cpr/src/Context.h"
#include "cpr/src/Render.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sLambertianLit;

class SRSubdivisionFlatGL : public corvane_test::MaterialGL
{
};

// min[0] is -1 and max[0] is x - 1, so the X extent is x; the Y and Z extents are y and z,
// measured from the default minimums.
vesk::AxisBounds box(float x, float y, float z)
{
    vesk::AxisBounds bounds;
    bounds.min[0] = -1.0f;
    bounds.max[0] = x - 1.0f;
    bounds.max[1] = y;
    bounds.max[2] = z;
    return bounds;
}

// The field names, with "#" for a comment line.
std::vector<std::string> fieldsAndComments(const vesk::MaterialSubroutine& subroutine)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < subroutine.getFieldCount(); ++i) {
        const auto field = subroutine.getField(i);
        // Comment fields are recognised by their type tag and listed by their text instead of
        // their name.
        names.push_back(field->getType() == vesk::MatFieldComment::sType
                            ? "# " + static_cast<const vesk::MatFieldComment&>(*field).getText()
                            : field->mName);
    }
    return names;
}

} // namespace

TEST_F(SRSubdivisionFlatGL, WithoutTessellationShadersTheLineShowsOnceAndTrianglesAreDrawn)
{
    // Stops the test if the context reports tessellation shaders, since every expectation below
    // assumes it does not.
    ASSERT_FALSE(cpr::Render::getContext()->tessellationShaders);
    const struct {
        const char* className;
        std::vector<std::string> fields;
    } cases[] = {
        {"SRSubdivisionFlat", {"Tessellation", "# * GPU support not detected"}},
        {"SRSubdivisionPN", {"Tessellation", "Smoothing", "# * GPU support not detected"}},
        {"SRDisplacementHeight",
         {"Displacement Map", "Scale", "Scale Center", "Relative Scale", "# * GPU support not detected"}},
        {"SRDisplacementVector",
         {"Displacement Map", "Tangent Space", "Flip X", "Flip Y", "Flip Z", "Scale", "Scale Center",
          "Relative Scale", "# * GPU support not detected"}},
    };
    for (const auto& c : cases) {
        // The class name decides both the block name in the text and the slot to look in.
        const bool subdivision = std::string(c.className).find("Subdivision") != std::string::npos;
        MaterialResource material;
        material.fromString(("@Sub " + std::string(subdivision ? "SRSubdivision" : "SRDisplacement") + " = " +
                             c.className + "\n@End\n" + sLambertianLit)
                                .c_str());
        const auto subroutine = material.getSubroutine(subdivision ? vesk::SLOT_SUBDIVISION : vesk::SLOT_DISPLACEMENT);
        ASSERT_TRUE(subroutine) << c.className;
        // The subroutine asks for topology 2 while the material reports 1.
        EXPECT_EQ(subroutine->getDesiredTopology(), 2);
        EXPECT_EQ(fieldsAndComments(*subroutine), c.fields);
        // The last field is the notice, and it is tinted.
        EXPECT_TRUE(static_cast<const vesk::MatFieldComment&>(*subroutine->getField(c.fields.size() - 1)).isTinted());
        EXPECT_EQ(material.getTopology(), 1) << c.className;
        // Pass 3 gets no shader here.
        EXPECT_EQ(passesWithShaders(material), (std::vector<int>{0, 1, 2, 4, 5})) << c.className;
    }
}

TEST_F(SRSubdivisionFlatGL, SnippetsAndDefinesInEveryPassButExport)
{
    for (const char* className : {"SRSubdivisionFlat", "SRSubdivisionPN"}) {
        MaterialResource material;
        material.read(("@Sub SRSubdivision = " + std::string(className) + "\n@End\n" + sLambertianLit).c_str());
        const bool pn = std::string(className) == "SRSubdivisionPN";
        MaterialResource::PassPlan plans[vesk::PASS_COUNT];
        material.planPasses(1 << vesk::PASS_EXPORT, true, plans);
        for (int pass = 0; pass < vesk::PASS_COUNT; ++pass) {
            const auto& desc = plans[pass].desc;
            const bool expected = pass != vesk::PASS_EXPORT;
            // Slot 0 is collected last.
            EXPECT_EQ(desc.subroutines.back().name == (pn ? "subdivision/pn" : "subdivision/flat"), expected) << pass;
            std::vector<std::string> defines;
            for (const auto& define : desc.defines)
                defines.push_back(define.name + "=" + define.value);
            std::vector<std::string> wanted;
            // Only PN adds the patch constant defines, and never in the export pass.
            if (pn && expected)
                wanted = {"PATCH_CONSTANT_COUNT=7", "PATCH_CONSTANT_TYPE=vec3"};
            // Only drawn passes are tessellated (the reflection pass is not).
            if (plans[pass].drawn && expected)
                wanted.push_back("VESK_TESSELLATION=");
            // The define list must match exactly, so no other define may appear; VESK_TESSELLATION
            // has an empty value.
            EXPECT_EQ(defines, wanted) << className << pass;
        }
    }
}

TEST_F(SRSubdivisionFlatGL, TheFactorIsRelativeToTheMeshsLargestExtent)
{
    // The factor is Tessellation 64 divided by the largest extent: 64 / 2 = 32 for box(2, 1, 0.5)
    // and 64 / 4 = 16 for box(1, 4, 0.5).
    const struct {
        vesk::AxisBounds bounds;
        float factor;
    } cases[] = {
        {box(2, 1, 0.5f), 32},
        {box(1, 4, 0.5f), 16},
        // No size: the factor as it is.
        {vesk::AxisBounds(), 64},
        {vesk::AxisBounds::empty(), 64},
    };
    for (const char* className : {"SRSubdivisionFlat", "SRSubdivisionPN"}) {
        MaterialResource material;
        corvane_test::TessellationProbe::read(material, "@Sub SRSubdivision = " + std::string(className) +
                                                            "\n    Tessellation = 64\n    Smoothing = 0.25\n@End\n" +
                                                            sLambertianLit);
        for (const auto& c : cases) {
            SceneRenderState state{};
            // Only the object bounds change between binds, so the factor follows them alone.
            state.mObjectBounds = c.bounds;
            EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uTessellationFactor", 1), Floats{c.factor})
                << className;
        }
        const bool pn = std::string(className) == "SRSubdivisionPN";
        // Smoothing 0.25 reaches the shader only for PN; the flat class sends 0.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, SceneRenderState{}, "uPNTrianglesSmoothing", 1),
                  Floats{pn ? 0.25f : 0.0f});
    }
}
