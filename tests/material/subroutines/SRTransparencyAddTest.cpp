/*
 * Checks the additive transparency subroutine. It covers which passes get shaders, the GL blend
 * colour and uBlendAlpha weights set from Alpha, Tint and Include Diffuse, and whether binding
 * pushes blend and depth-write state that unbinding restores. blendColor and blendAndDepthWrite
 * read the live GL state right after a bind.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRTransparencyAddGL : public corvane_test::MaterialGL
{
};

std::string addWith(const std::string& fields)
{
    return corvane_test::defaultWith("@Sub SRTransparency = SRTransparencyAdd\n" + fields + "@End\n");
}

Floats blendColor()
{
    Floats color(4);
    glGetFloatv(GL_BLEND_COLOR, color.data());
    return color;
}

// Blending on, and depth writing on.
std::pair<bool, bool> blendAndDepthWrite()
{
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    return {glIsEnabled(GL_BLEND) == GL_TRUE, depthWrite == GL_TRUE};
}

} // namespace

TEST_F(SRTransparencyAddGL, KeptOutOfThePrepassAndShadowMaps)
{
    MaterialResource material;
    material.fromString(addWith("").c_str());
    // Only passes 1 to 4 have shaders, so the prepass and shadow passes get none.
    EXPECT_EQ(passesWithShaders(material), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SRTransparencyAddGL, BlendColourAndWeightsFollowAlphaAndTint)
{
    // The expected colours fit 1 - Alpha * (1 - Tint) per channel with alpha 1; for example, Alpha
    // 0.5 and Tint 1 0 0 give 1, 0.5, 0.5. The first weight is Alpha only when Include Diffuse is
    // set, and the second follows Alpha.
    const struct {
        const char* fields;
        Floats color, weights;
    } cases[] = {
        {"", {1, 1, 1, 1}, {0, 1}},
        {"    Alpha = 0.5\n    Tint = 0 0 0\n    Include Diffuse = 1\n", {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f}},
        {"    Alpha = 0\n    Tint = 0 0 0\n    Include Diffuse = 1\n", {1, 1, 1, 1}, {0, 0}},
        {"    Alpha = 0.5\n    Tint = 1 0 0\n", {1, 0.5f, 0.5f, 1}, {0, 0.5f}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(addWith(c.fields).c_str());
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, SceneRenderState{}, "uBlendAlpha", 2), c.weights)
            << c.fields;
        EXPECT_EQ(blendColor(), c.color) << c.fields;
        // Each bind is undone before the next, so the blend colour read belongs to the pass just
        // bound.
        material.unbind(vesk::PASS_IMAGE_LIGHT);
        EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, SceneRenderState{}, "uBlendAlpha", 2), c.weights);
        material.unbind(vesk::PASS_DIRECT_LIGHT);
    }
}

TEST_F(SRTransparencyAddGL, BindPushesAndUnbindRestoresTheStates)
{
    MaterialResource material;
    material.fromString(addWith("").c_str());
    const auto before = blendAndDepthWrite();
    // Three rounds show that bind and unbind pair up without leaving the blend or depth-write
    // state drifted.
    for (int draw = 0; draw < 3; ++draw) {
        ASSERT_TRUE(material.bind(vesk::PASS_IMAGE_LIGHT, SceneRenderState{}));
        EXPECT_EQ(blendAndDepthWrite(), std::make_pair(true, false));
        material.unbind(vesk::PASS_IMAGE_LIGHT);
        EXPECT_EQ(blendAndDepthWrite(), before);
    }
    // The other passes push nothing.
    ASSERT_TRUE(material.bind(vesk::PASS_DIRECT_LIGHT, SceneRenderState{}));
    EXPECT_EQ(blendAndDepthWrite(), before);
    material.unbind(vesk::PASS_DIRECT_LIGHT);
    EXPECT_EQ(blendAndDepthWrite(), before);
}
