// The renderer's screen-space passes as a person sees them: ambient
// occlusion in an inner corner, local reflections in a mirror floor, and the
// block summary of the depth that the reflection trace reads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Render.h"
#include "render/RenderFixture.h"
#include "support/ErrorRecorder.h"
#include "support/UniformReadBack.h"

namespace corvane_test {

namespace {

using vesk::MaterialResource;
using vesk::SceneRender;
using vesk::SmartReference;

class ScreenSpaceGL : public RenderGL
{
protected:
    void SetUp() override
    {
        RenderGL::SetUp();
        mScene->mActiveSky = vesk::SkyBoxResource::create(sPreviewSkyPath);
        ASSERT_TRUE(mScene->mActiveSky);
    }

    // A square of half size 2 centred at the point, turned about an axis.
    void addSquare(float x, float y, float z, unsigned axis, float degrees,
                   SmartReference<MaterialResource> material = nullptr)
    {
        vesk::matrix world = translation(x, y, z);
        world.rotate(degrees, axis);
        addMesh(square(2.0f), material, world);
    }

    // A back wall at z = -1, a floor at y = -1 and a left wall at x = -1:
    // their inner corner (-1, -1, -1) lies near pixel (35, 19).
    void addCorner()
    {
        addSquare(0.0f, 1.0f, -1.0f, 0, 0.0f);
        addSquare(0.0f, -1.0f, 1.0f, 0, -90.0f);
        addSquare(-1.0f, 1.0f, 1.0f, 1, 90.0f);
    }

    // The default material with the blocks added.
    static SmartReference<MaterialResource> materialWith(const char* name, const std::string& blocks)
    {
        return material(name, (std::string(MaterialResource::sDefaultText) + blocks).c_str());
    }
};

float redness(const Picture& picture, int x, int y)
{
    const float* pixel = picture.at(x, y);
    return pixel[0] - 0.5f * (pixel[1] + pixel[2]);
}

} // namespace

TEST_F(ScreenSpaceGL, OcclusionDarkensTheInnerCornerAndLeavesOpenSurfacesAlone)
{
    addCorner();
    render();
    const Picture open = colour();
    mOptions.mOcclusion = true;
    mOptions.mOcclusionSize = 0.5f;
    render();
    const Picture occluded = colour();
    // On the back wall within 0.25 of the floor and the left wall.
    for (const auto& pixel : {std::make_pair(37, 21), std::make_pair(38, 22), std::make_pair(39, 21)}) {
        SCOPED_TRACE(testing::Message() << pixel.first << ", " << pixel.second);
        EXPECT_LT(occluded.brightness(pixel.first, pixel.second), 0.9f * open.brightness(pixel.first, pixel.second));
    }
    // Open floor, open back wall and the backdrop beside the walls.
    for (const auto& pixel : {std::make_pair(70, 10), std::make_pair(67, 45), std::make_pair(90, 40)}) {
        SCOPED_TRACE(testing::Message() << pixel.first << ", " << pixel.second);
        EXPECT_NEAR(occluded.brightness(pixel.first, pixel.second), open.brightness(pixel.first, pixel.second),
                    0.01f + 0.02f * open.brightness(pixel.first, pixel.second));
    }
}


TEST_F(ScreenSpaceGL, ALargerStrengthDarkensTheCornerMore)
{
    addCorner();
    mOptions.mOcclusion = true;
    mOptions.mOcclusionSize = 0.5f;
    float previous = 2.0f;
    for (float strength : {0.5f, 1.5f, 3.0f}) {
        SCOPED_TRACE(strength);
        mOptions.mOcclusionStrength = strength;
        render();
        const Picture picture = colour();
        float corner = 0.0f;
        for (int y = 20; y < 24; ++y)
            for (int x = 36; x < 40; ++x)
                corner += picture.brightness(x, y) / 16.0f;
        EXPECT_LT(corner, previous - 0.01f);
        previous = corner;
    }
}

// Strength 0 still runs the prepass, but the materials get the white mask.
TEST_F(ScreenSpaceGL, StrengthZeroShowsThePictureWithoutOcclusion)
{
    addCorner();
    render();
    const Picture open = colour();
    mOptions.mOcclusion = true;
    mOptions.mOcclusionSize = 0.5f;
    mOptions.mOcclusionStrength = 0.0f;
    render();
    EXPECT_NEAR(linearDepth().at(sWidth / 2, sHeight / 2)[0], 6.0f, 1e-3f);
    const Picture none = colour();
    int wrong = 0;
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x)
            wrong += std::fabs(none.brightness(x, y) - open.brightness(x, y)) > 0.01f + 0.02f * open.brightness(x, y);
    EXPECT_EQ(wrong, 0);
}

} // namespace corvane_test
