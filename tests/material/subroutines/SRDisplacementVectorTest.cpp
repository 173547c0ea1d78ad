/*
 * Checks that the vector displacement subroutine turns its scale, flip flags, centre and
 * tangent-space switch into per-axis scale and bias uniforms. Each case adds different fields to
 * one text that has a map, Scale 2 and Scale Center 0.5.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/TessellationProbe.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sLambertianLit;

class SRDisplacementVectorGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRDisplacementVectorGL, FlipsSignTheScaleAndTheBiasFollows)
{
    const struct {
        const char* fields;
        Floats scale, bias;
        float tangentSpace;
    } cases[] = {
        {"", {2, 2, 2}, {-1, -1, -1}, 0},
        {"    Flip Y = 1\n    Tangent Space = 1\n", {2, -2, 2}, {-1, 1, -1}, 1},
        {"    Flip X = 1\n    Flip Z = 1\n", {-2, 2, -2}, {1, -1, 1}, 0},
        // Relative: times E = 3.
        {"    Relative Scale = 1\n", {6, 6, 6}, {-3, -3, -3}, 0},
    };
    // Bias is −scale × 0.5 on each axis, so a scale of 2 gives a bias of −1. Flipping an axis
    // negates both its scale and its bias. The relative case multiplies by 3, giving a scale of 6
    // and a bias of −3.
    for (const auto& c : cases) {
        MaterialResource material;
        corvane_test::TessellationProbe::read(material, "@Sub SRDisplacement = SRDisplacementVector\n"
                                                        "    Displacement Map = bumps.tga\n    Scale = 2\n"
                                                        "    Scale Center = 0.5\n" +
                                                            std::string(c.fields) + "@End\n" + sLambertianLit);
        SceneRenderState state{};
        // Only the y extent is set, and it supplies the factor of 3 used by the relative case.
        state.mObjectBounds.max[1] = 3.0f;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDisplacementScale", 3), c.scale) << c.fields;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDisplacementBias", 3), c.bias) << c.fields;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDisplacementTangentSpace", 1),
                  Floats{c.tangentSpace});
    }
}
