/*
 * Tests Light's defaults and how setShaderParams writes a light into four direct-light uniforms of
 * the current shader. getShaderParams looks up the uniform handles of one shader. setShaderParams
 * is called with that shader made current, and the values are read back from it. A shader lacking
 * the names gives handles of -1, and setting through them does nothing visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "corvane/material/frame/BrightnessBound.h"
#include "corvane/material/frame/Light.h"
#include "cpr/src/Render.h"
#include "support/DrawObjects.h"
#include "support/GLTest.h"
#include "support/UniformReadBack.h"

using vesk::Light;

namespace {

// The pixel shader sums all four uniforms into its output, so each one is used by the shader.
const char sLightPixel[] = "uniform float4 uDirectLightPosition;\n"
                           "uniform float3 uDirectLightColor;\n"
                           "uniform float3 uDirectLightAttenuation;\n"
                           "uniform float uDirectLightSize;\n"
                           "BEGIN_PARAMS\n"
                           "OUTPUT_COLOR0(float4)\n"
                           "END_PARAMS\n"
                           "{\n"
                           "    OUT_COLOR0 = uDirectLightPosition + float4(uDirectLightColor + "
                           "uDirectLightAttenuation, uDirectLightSize);\n"
                           "}\n";

using Floats = std::vector<float>;

} // namespace

TEST(Light, DefaultsAreAPointLightOfBrightnessTwo)
{
    const Light light;
    EXPECT_EQ(light.mType, Light::LIGHT_POINT);
    EXPECT_EQ(light.mBrightness, 2.0f);
    EXPECT_EQ(light.mRadius, 50.0f);
    EXPECT_EQ(light.mAttenuation, 0.5f);
    EXPECT_EQ(light.mColor[0], 1.0f);
    EXPECT_TRUE(light.mContactRefinement);
    EXPECT_FALSE(light.mCastShadows);
    EXPECT_FALSE(light.mGel);
}

class LightGL : public corvane_test::GLTest
{
};

TEST_F(LightGL, SetsTheFourUniformsOfTheCurrentShader)
{
    cpr::Shader shader;
    corvane_test::makeShader(shader, corvane_test::kPositionVertex, sLightPixel);
    const Light::LightParams params = Light::getShaderParams(&shader);
    ASSERT_GE(params.positionParam, 0);
    ASSERT_GE(params.sizeParam, 0);
    cpr::Render::setShader(&shader);

    // Directional: the Z axis of a light turned to point down (0, -1, 0).
    Light sun;
    // A 90-degree rotation about axis 0 turns the light's Z axis to (0, -1, 0), and w = 0 marks a
    // direction. Colour (1, 0.5, 1) times brightness 2 gives (2, 1, 2), and size 3 is written
    // halved as 1.5.
    sun.mType = Light::LIGHT_DIRECTIONAL;
    sun.mWorldMatrix.setRotation(90.0f, 0);
    sun.mColor[1] = 0.5f;
    sun.mSize = 3.0f;
    sun.setShaderParams(params);
    const Floats direction = corvane_test::readUniform(shader, "uDirectLightPosition", 4);
    ASSERT_EQ(direction.size(), 4u);
    EXPECT_NEAR(direction[0], 0.0f, 1e-6f);
    EXPECT_NEAR(direction[1], -1.0f, 1e-6f);
    EXPECT_NEAR(direction[2], 0.0f, 1e-6f);
    EXPECT_EQ(direction[3], 0.0f);
    EXPECT_EQ(corvane_test::readUniform(shader, "uDirectLightColor", 3), (Floats{2.0f, 1.0f, 2.0f}));
    EXPECT_EQ(corvane_test::readUniform(shader, "uDirectLightSize", 1), (Floats{1.5f}));

    // Point: its position; attenuation 0.5 and radius 50.
    Light point;
    // Elements 12 to 14 hold the translation, written with w = 1 for a point light. The third
    // attenuation term 0.02 is 1/50 for the default radius, in line with the infinite term when
    // the radius is 0 below.
    point.mWorldMatrix[12] = 1.0f;
    point.mWorldMatrix[13] = 2.0f;
    point.mWorldMatrix[14] = 3.0f;
    point.setShaderParams(params);
    EXPECT_EQ(corvane_test::readUniform(shader, "uDirectLightPosition", 4), (Floats{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_EQ(corvane_test::readUniform(shader, "uDirectLightAttenuation", 3), (Floats{-1.0f, 0.0f, 0.02f}));

    // A colour or a brightness past the bound lights as the bound does.
    const float bound = vesk::BrightnessBound::sMaximum;
    const struct {
        Floats colour;
        float brightness;
        Floats lit;
    } bright[] = {
        {{1.0f, 1.0f, 1.0f}, 1e38f, {bound, bound, bound}},
        {{1.0f, 1.0f, 1.0f}, -3e38f, {-bound, -bound, -bound}},
        {{1.0f, 1e38f, 1.0f}, 2.0f, {2.0f, bound, 2.0f}},
        {{1e38f, 1e38f, 1e38f}, 2.0f, {bound, bound, bound}},
        {{3e38f, 0.5f, 0.0f}, 1e38f, {bound, bound / 2, 0.0f}},
        {{1e38f, -1e38f, 1.0f}, -0.5f, {-bound, bound, -0.5f}},
    };
    for (const auto& c : bright) {
        std::copy(c.colour.begin(), c.colour.end(), point.mColor);
        point.mBrightness = c.brightness;
        point.setShaderParams(params);
        EXPECT_EQ(corvane_test::readUniform(shader, "uDirectLightColor", 3), c.lit)
            << c.colour[0] << ", " << c.colour[1] << " x " << c.brightness;
    }

    // No radius: an infinite reach term.
    point.mRadius = 0.0f;
    point.setShaderParams(params);
    EXPECT_TRUE(std::isinf(corvane_test::readUniform(shader, "uDirectLightAttenuation", 3)[2]));
}

TEST_F(LightGL, NamesTheShaderLacksGetNoHandle)
{
    cpr::Shader shader;
    corvane_test::makeShader(shader, corvane_test::kPositionVertex, corvane_test::kUniformColorPixel);
    const Light::LightParams params = Light::getShaderParams(&shader);
    // Each handle is -1 for a shader without the uniform; a null shader gives -1 too.
    EXPECT_EQ(params.positionParam, -1);
    EXPECT_EQ(params.colorParam, -1);
    EXPECT_EQ(params.attenuationParam, -1);
    EXPECT_EQ(params.sizeParam, -1);
    EXPECT_EQ(Light::getShaderParams(nullptr).positionParam, -1);
    // Setting through them touches nothing.
    cpr::Render::setShader(&shader);
    // Passes if setting through -1 handles returns without error.
    Light().setShaderParams(params);
}
