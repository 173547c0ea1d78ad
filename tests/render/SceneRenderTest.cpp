// The renderer's frame as a person sees it: what the clear, the backdrop,
// the prepass, the image light, the wireframe and the selection highlight
// put on screen, and what the frame leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "corvane/platform/core/AppClock.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "render/RenderFixture.h"
#include "support/GLCallRecorder.h"

namespace corvane_test {

namespace {

using vesk::SkyBoxResource;
using vesk::SmartReference;

class SceneRenderGL : public RenderGL
{
};

// Every pixel within tolerance of the colour.
void expectEverywhere(const Picture& picture, const float rgb[3], float tolerance)
{
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                wrong += std::fabs(picture.at(x, y)[c] - rgb[c]) > tolerance;
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST_F(SceneRenderGL, WithoutLightsOrBackdropTheClearColourFillsTheFrame)
{
    addMesh(square(1.0f));
    render();
    const float clear[3] = {mOptions.mClearColor.x, mOptions.mClearColor.y, mOptions.mClearColor.z};
    // The packed float format keeps about six bits of mantissa.
    expectEverywhere(colour(), clear, 0.002f);
}

TEST_F(SceneRenderGL, ThePrepassWritesLinearDepthAndViewNormals)
{
    mOptions.mNeedsDepth = true;
    addMesh(square(1.0f));
    render();
    const Picture depth = linearDepth();
    const Picture normal = normals();
    const int cx = sWidth / 2, cy = sHeight / 2;
    EXPECT_NEAR(depth.at(cx, cy)[0], sEyeDistance, 1e-4f);
    EXPECT_NEAR(normal.at(cx, cy)[0], 0.0f, 0.01f);
    EXPECT_NEAR(normal.at(cx, cy)[1], 0.0f, 0.01f);
    EXPECT_EQ(depth.at(0, 0)[0], vesk::SceneRender::sBackgroundDepth);
    EXPECT_EQ(depth.at(sWidth - 1, sHeight - 1)[0], vesk::SceneRender::sBackgroundDepth);
}

TEST_F(SceneRenderGL, ImageLightIsBrighterTowardsTheSkysBrightPart)
{
    mScene->mActiveSky = SkyBoxResource::create(sPreviewSkyPath);
    ASSERT_TRUE(mScene->mActiveSky);
    addMesh(sphere());
    render();
    const Picture upright = colour();
    // Upside down.
    mScene->mActiveSky->mLightMatrix.setRotation(180.0f, 2);
    render();
    const Picture turned = colour();
    const int cx = sWidth / 2, cy = sHeight / 2, r = 14;
    const float uprightDifference = upright.brightness(cx, cy + r) - upright.brightness(cx, cy - r);
    const float turnedDifference = turned.brightness(cx, cy + r) - turned.brightness(cx, cy - r);
    EXPECT_GT(std::fabs(uprightDifference), 0.05f);
    EXPECT_LT(uprightDifference * turnedDifference, 0.0f);
}

} // namespace corvane_test
