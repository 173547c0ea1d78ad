/*
 * Checks the displacement uniforms and map sampler for the height and vector displacement
 * subroutines. Each material is read through TessellationProbe together with a lit Lambertian
 * block. It is then bound for the image-light pass with a cube-shaped bounds state, and the scale
 * and bias are read back against the cube size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/TessellationProbe.h"
#include "corvane/material/core/MaterialTextures.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sLambertianLit;

class SRDisplacementHeightGL : public corvane_test::MaterialGL
{
};

// Sets only the maximum corner to `size` on every axis, leaving the minimum at its default, so
// tests can vary the mesh extent with one number.
SceneRenderState stateForCube(float size)
{
    SceneRenderState state{};
    for (int axis = 0; axis < 3; ++axis)
        state.mObjectBounds.max[axis] = size;
    return state;
}

} // namespace

TEST_F(SRDisplacementHeightGL, WithoutAMapBlackMovesNothing)
{
    // The built-in black texture is the one expected on the displacement sampler when the text
    // names no map.
    const auto black = vesk::MaterialTextures::loadData(vesk::MaterialTextures::sBlack, cpr::TextureDesc());
    ASSERT_TRUE(black);
    const struct {
        const char* className;
        const char* sampler;
        const char* name;
        size_t count;
        Floats values;
    } cases[] = {
        // Scale x E (relative by default), and no bias without a map.
        {"SRDisplacementHeight", "tDisplacementHeightMap", "uDisplacementScaleBias", 2, {3, 0}},
        {"SRDisplacementVector", "tDisplacementVectorMap", "uDisplacementBias", 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        // Both subroutines get the same Scale Center line, so any difference between the cases
        // comes from the subroutine class alone.
        corvane_test::TessellationProbe::read(material, "@Sub SRDisplacement = " + std::string(c.className) +
                                                            "\n    Scale Center = 0.5\n@End\n" + sLambertianLit);
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, stateForCube(3), c.name, c.count), c.values);
        EXPECT_EQ(boundTexture(material, vesk::PASS_IMAGE_LIGHT, c.sampler), black->getTexture().getDelegate().getName())
            << c.className;
    }
}

TEST_F(SRDisplacementHeightGL, RelativeScaleFollowsTheMeshAndTheCentreBiases)
{
    const struct {
        const char* fields;
        float size;
        Floats scaleBias;
    } cases[] = {
        {"    Scale = 0.5\n", 2, {1, -0.5f}},
        {"    Scale = 0.5\n", 4, {2, -1}},
        {"    Scale = 0.5\n    Relative Scale = 0\n", 4, {0.5f, -0.25f}},
        {"    Scale = 0.5\n    Scale Center = 0\n", 4, {2, 0}},
    };
    // Bias is −scale × centre. Relative scale (on by default) multiplies 0.5 by the cube size:
    // size 2 gives 1 and −0.5, and size 4 gives 2 and −1. With Relative Scale 0 the result is 0.5
    // and −0.25, and with Scale Center 0 it is 2 and 0.
    for (const auto& c : cases) {
        MaterialResource material;
        corvane_test::TessellationProbe::read(material, "@Sub SRDisplacement = SRDisplacementHeight\n"
                                                        "    Displacement Map = bumps.tga\n" +
                                                            std::string(c.fields) + "@End\n" + sLambertianLit);
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, stateForCube(c.size), "uDisplacementScaleBias", 2),
                  c.scaleBias)
            << c.fields << c.size;
    }
}
