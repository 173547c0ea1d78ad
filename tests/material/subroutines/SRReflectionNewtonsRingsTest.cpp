/*
 * Checks that the Newton's rings subroutine in the secondary reflection slot passes its film
 * thickness to both lit passes, measured in a reference thickness, along with its fixed intensity.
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

class SRReflectionNewtonsRingsGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRReflectionNewtonsRingsGL, ThicknessInReferenceThicknesses)
{
    const struct {
        const char* fields;
        float thickness;
    } cases[] = {{"", 1}, {"    Film Thickness (nm) = 780\n", 2}};
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(corvane_test::defaultWith("@Sub SRReflection2 = SRReflectionNewtonsRings\n" +
                                                      std::string(c.fields) + "@End\n")
                                .c_str());
        for (vesk::MaterialPass pass : {vesk::PASS_IMAGE_LIGHT, vesk::PASS_DIRECT_LIGHT}) {
            EXPECT_EQ(bindAndRead(material, pass, SceneRenderState{}, "uNewtonsRingsThickness", 1), Floats{c.thickness});
            // The intensity stays 0.75 in both cases.
            EXPECT_EQ(bindAndRead(material, pass, SceneRenderState{}, "uNewtonsRingsIntensity", 1), Floats{0.75f});
        }
    }
}
