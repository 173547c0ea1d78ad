// The renderer's screen-space passes as a person sees them: ambient
// occlusion in an inner corner, local reflections in a mirror floor, and the
// block summary of the depth that the reflection trace reads.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Render.h"
#include "render/RenderFixture.h"
#include "support/ErrorRecorder.h"
#include "support/RGBNear.h"
#include "support/UniformReadBack.h"

namespace corvane_test {

namespace {

using corvane_test::rgbNear;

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

    // A floor of the material at y = -1 under a red ball resting on it,
    // seen from a little above.
    void addBallOnFloor(SmartReference<MaterialResource> floor)
    {
        vesk::matrix eye = translation(0.0f, 1.0f, 5.0f);
        eye.rotate(-12.0f, 0);
        mOptions.mView.mTransform = eye;
        addSquare(0.0f, -1.0f, 0.0f, 0, -90.0f, floor);
        addMesh(sphere(), withoutReflection("red ball", "@Sub SRAlbedo = SRAlbedoMap\n    Color = 1 0 0\n@End\n"));
    }

    // The frame with local reflections off, into off, then on.
    void renderReflectionsOffAndOn(Picture& off, Picture& on)
    {
        mOptions.mLocalReflections = false;
        render();
        off = colour();
        mOptions.mLocalReflections = true;
        render();
        on = colour();
    }

    // A floor that reflects nothing but the sky and the scene, at the
    // specular intensity.
    static SmartReference<MaterialResource> mirror(const char* name, const char* intensity)
    {
        return materialWith(name, std::string("@Sub SRAlbedo = SRAlbedoMap\n    Color = 0 0 0\n@End\n"
                                              "@Sub SRReflection = SRReflectionMirror\n@End\n"
                                              "@Sub SRReflectivity = SRReflectivitySpecularMap\n    Intensity = ") +
                                      intensity + "\n    Fresnel = 0\n@End\n");
    }

    // The default material without a reflection class, so without a
    // reflection pass, and with the blocks added.
    static SmartReference<MaterialResource> withoutReflection(const char* name, const std::string& blocks)
    {
        std::string text = MaterialResource::sDefaultText;
        const std::string reflection = "@Sub SRReflection = SRReflectionBlinnPhong\n@End\n";
        text.erase(text.find(reflection), reflection.size());
        const SmartReference<MaterialResource> made = material(name, (text + blocks).c_str());
        EXPECT_FALSE(made->usesPass(vesk::PASS_REFLECTION));
        return made;
    }

    // The default material with the blocks added.
    static SmartReference<MaterialResource> materialWith(const char* name, const std::string& blocks)
    {
        return material(name, (std::string(MaterialResource::sDefaultText) + blocks).c_str());
    }
};

// Where the mirror floor shows the ball's reflection.
const int sReflectionColumns[2] = {38, 56};
const int sReflectionRows[2] = {4, 12};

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

// How much the brightness steps between neighbours along rows (axis 0) or
// columns (axis 1), over pixel pairs that both show a surface: a grid of
// dark dashes raises it far above a clean picture's.
float roughness(const Picture& picture, const Picture& depth, int axis)
{
    double sum = 0.0;
    int pairs = 0;
    for (int y = 0; y + axis < picture.height; ++y)
        for (int x = 0; x + 1 - axis < picture.width; ++x) {
            const int nx = x + 1 - axis, ny = y + axis;
            if (depth.at(x, y)[0] <= 0.0f || depth.at(nx, ny)[0] <= 0.0f)
                continue;
            const float step = picture.brightness(nx, ny) - picture.brightness(x, y);
            sum += step * step;
            ++pairs;
        }
    EXPECT_GT(pairs, 200);
    return pairs ? float(sum / pairs) : 0.0f;
}

// At the default size the kernel spans a pixel or less on these round
// surfaces: the occlusion stays open and draws no pattern along rows or
// columns, with or without sub-pixel jitter.
TEST_F(ScreenSpaceGL, ASubPixelKernelDrawsNoPatternOnRoundSurfaces)
{
    struct Case
    {
        const char* name;
        float radius;
        // Centres of the spheres, the eye at (0, 0, 5).
        std::vector<std::array<float, 3>> centres;
        unsigned kernelGrid;
    } cases[] = {
        {"unit spheres 10 to 15 away", 1.0f, {{-3.5f, 0.0f, -5.0f}, {0.0f, 0.5f, -7.5f}, {3.5f, 0.0f, -10.0f}}, 1},
        {"unit spheres with jitter", 1.0f, {{-3.5f, 0.0f, -5.0f}, {0.0f, 0.5f, -7.5f}, {3.5f, 0.0f, -10.0f}}, 3},
        {"a model 250 units across", 125.0f, {{10.0f, -5.0f, -395.0f}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mScene->clear();
        mMeshes.clear();
        mScene->mActiveSky = vesk::SkyBoxResource::create(sPreviewSkyPath);
        for (const auto& centre : c.centres) {
            vesk::matrix world = translation(centre[0], centre[1], centre[2]);
            for (int axis = 0; axis < 3; ++axis)
                world[axis * 5] = c.radius;
            addMesh(sphere(), nullptr, world);
        }
        mOptions.mView.setSubPixelKernels(1, 1, c.kernelGrid * c.kernelGrid / 2, c.kernelGrid);
        mOptions.mOcclusion = false;
        render();
        const Picture clean = colour();
        mOptions.mOcclusion = true;
        ASSERT_FLOAT_EQ(mOptions.mOcclusionSize, 0.04f);
        render();
        const Picture occluded = colour(), depth = linearDepth();
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(axis ? "columns" : "rows");
            EXPECT_LT(roughness(occluded, depth, axis), 1.2f * roughness(clean, depth, axis) + 1e-5f);
        }
        int darkened = 0;
        for (int y = 0; y < sHeight; ++y)
            for (int x = 0; x < sWidth; ++x)
                darkened += occluded.brightness(x, y) < 0.97f * clean.brightness(x, y);
        EXPECT_EQ(darkened, 0);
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

// Below the ball the mirror floor shows it in red with local reflections
// on and only the sky with them off; beside it the sky's reflection stays
// as it was, and the ball itself takes nothing of the floor's reflection.
TEST_F(ScreenSpaceGL, AMirrorFloorShowsTheRedBallBelowIt)
{
    addBallOnFloor(mirror("Mirror", "1"));
    Picture off, on;
    renderReflectionsOffAndOn(off, on);
    int reflected = 0, region = 0;
    for (int y = sReflectionRows[0]; y <= sReflectionRows[1]; ++y)
        for (int x = sReflectionColumns[0]; x <= sReflectionColumns[1]; ++x) {
            ++region;
            reflected += redness(on, x, y) > 0.2f && redness(off, x, y) < 0.05f;
        }
    EXPECT_GT(reflected, region * 3 / 4);
    for (const auto& pixel : {std::make_pair(16, 10), std::make_pair(80, 10), std::make_pair(30, 25)}) {
        SCOPED_TRACE(testing::Message() << pixel.first << ", " << pixel.second);
        EXPECT_TRUE(rgbNear(on.at(pixel.first, pixel.second), off.at(pixel.first, pixel.second)));
    }
    int ball = 0, changed = 0;
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x)
            if (redness(off, x, y) > 0.1f) {
                ++ball;
                changed += !rgbNear(on.at(x, y), off.at(x, y));
            }
    EXPECT_GT(ball, 500);
    EXPECT_EQ(changed, 0);
}

// A floor reflecting 4 % adds about 4 % of the ball's colour, as weak as
// its reflection of the sky.
TEST_F(ScreenSpaceGL, AFloorOfLowReflectivityShowsTheBallFaintly)
{
    addBallOnFloor(mirror("Mirror", "1"));
    float gain[2] = {};
    float sky = 0.0f;
    const SmartReference<MaterialResource> floors[] = {mirror("Mirror", "1"), mirror("faint mirror", "0.04")};
    for (int floor = 0; floor < 2; ++floor) {
        mMeshes[0]->mMaterial = floors[floor];
        Picture off, on;
        renderReflectionsOffAndOn(off, on);
        for (int y = sReflectionRows[0]; y <= sReflectionRows[1]; ++y)
            for (int x = sReflectionColumns[0]; x <= sReflectionColumns[1]; ++x) {
                gain[floor] += redness(on, x, y) - redness(off, x, y);
                sky += floor == 1 ? off.brightness(x, y) : 0.0f;
            }
    }
    EXPECT_GT(gain[1], 0.0f);
    EXPECT_LT(gain[1], 0.1f * gain[0]);
    EXPECT_LT(gain[1], 2.0f * sky);
}

TEST_F(ScreenSpaceGL, AFloorWithoutAReflectionPassDoesNotChange)
{
    addBallOnFloor(withoutReflection("plain floor", ""));
    Picture off, on;
    renderReflectionsOffAndOn(off, on);
    int changed = 0;
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x)
            changed += !rgbNear(on.at(x, y), off.at(x, y));
    EXPECT_EQ(changed, 0);
}

// The block summary of a synthetic linear depth: far everywhere but for one
// near pixel and one of background.
TEST_F(ScreenSpaceGL, EachReducedTexelHoldsTheNearestAndFarthestDepthOfItsBlock)
{
    constexpr float sFar = 10.0f, sNear = 1.0f;
    const struct {
        int width, height;
        int nearX, nearY;
        // The texel whose block holds the near pixel; the texels before it
        // along x and y do not.
        int texelX, texelY;
        // A pixel that the block of texel (15, 15) holds.
        int lastX, lastY;
        float blockSize[2];
        float scaleBias[4];
    } cases[] = {
        {96, 64, 33, 20, 5, 5, 95, 63, {6, 4}, {1 / 96.0f, 1 / 64.0f, -3 / 96.0f, -2 / 64.0f}},
        // The remainder of 100 / 16 and 60 / 16 lies between the blocks.
        {100, 60, 33, 20, 5, 5, 98, 58, {6, 3}, {0.01f, 1 / 60.0f, -0.03f, -1 / 60.0f}},
        // Below 16 pixels a block is one pixel, read by two texels.
        {8, 8, 3, 5, 6, 10, 7, 7, {1, 1}, {0.125f, 0.125f, 0.0f, 0.0f}},
    };
    mOptions.mLocalReflections = true;
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.width << " x " << test.height);
        mOptions.mView.mWidth = unsigned(test.width);
        mOptions.mView.mHeight = unsigned(test.height);
        render();
        std::vector<float> depth(size_t(test.width) * test.height, sFar);
        depth[size_t(test.nearY) * test.width + test.nearX] = sNear;
        depth[size_t(test.lastY) * test.width + test.lastX] = SceneRender::sBackgroundDepth;
        cpr::Texture& linear = mRenderer->mBacking.mLinearDepthTexture;
        ASSERT_TRUE(linear.create(linear.getDesc(), depth.data()));
        vesk::SceneRenderState state{};
        mRenderer->renderReflections(mOptions, *mScene, state);
        cpr::Shader& reduce =
            mRenderer->getScreenSpace().getProgram(vesk::ScreenSpaceRender::PROGRAM_DEPTH_REDUCE).getShader();
        EXPECT_EQ(readUniform(reduce, "uBlockSize", 2), std::vector<float>(test.blockSize, test.blockSize + 2));
        const std::vector<float> scaleBias = readUniform(reduce, "uSampleScaleBias", 4);
        ASSERT_EQ(scaleBias.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(scaleBias[size_t(i)], test.scaleBias[i]) << i;

        const Picture reduced = Picture::read(mRenderer->mBacking.mReducedDepthFrameBuffer, 0);
        const bool onePixel = test.blockSize[0] * test.blockSize[1] == 1.0f;
        EXPECT_EQ(reduced.at(test.texelX, test.texelY)[0], sNear);
        EXPECT_EQ(reduced.at(test.texelX, test.texelY)[1], onePixel ? sNear : sFar);
        EXPECT_EQ(reduced.at(test.texelX - 1, test.texelY)[0], sFar);
        EXPECT_EQ(reduced.at(test.texelX, test.texelY - 1)[0], sFar);
        // Background counts as nearest of all, so the trace never skips it.
        EXPECT_EQ(reduced.at(15, 15)[0], SceneRender::sBackgroundDepth);
        EXPECT_EQ(reduced.at(0, 0)[0], sFar);
    }
}

TEST_F(ScreenSpaceGL, ATinyViewWithEveryScreenPassRendersFiniteColour)
{
    addBallOnFloor(mirror("Mirror", "1"));
    mOptions.mView.mWidth = 8;
    mOptions.mView.mHeight = 8;
    mOptions.mLocalReflections = true;
    mOptions.mOcclusion = true;
    ErrorRecorder errors;
    render();
    EXPECT_EQ(errors.messages(), std::vector<std::string>{});
    // Every pass popped what it pushed: each state stack refuses a pop.
    cpr::Render::popBlendState();
    cpr::Render::popRasterState();
    cpr::Render::popDepthStencilState();
    EXPECT_EQ(errors.messages().size(), 3u);
    const Picture picture = colour();
    ASSERT_EQ(picture.rgba.size(), 8u * 8u * 4u);
    int finite = 0;
    for (float value : picture.rgba)
        finite += std::isfinite(value);
    EXPECT_EQ(finite, 8 * 8 * 4);
}

// The material palette's preview renderer has no screen targets: given
// options that ask for them, it draws without and hands the materials white.
TEST_F(ScreenSpaceGL, APreviewRendererBindsWhiteForOcclusionAndReflections)
{
    mRenderer = new SceneRender(true);
    const SmartReference<MaterialResource> floor = mirror("Mirror", "1");
    addBallOnFloor(floor);
    mOptions.mLocalReflections = true;
    mOptions.mOcclusion = true;
    ErrorRecorder errors;
    render();
    EXPECT_EQ(errors.messages(), std::vector<std::string>{});
    cpr::Shader& image = floor->getShader(vesk::PASS_IMAGE_LIGHT)->getShader();
    for (const char* sampler : {"tOcclusion", "tLocalReflectionMap"}) {
        SCOPED_TRACE(sampler);
        const int unit = readSamplerUnit(image, sampler);
        ASSERT_GE(unit, 0);
        EXPECT_EQ(cpr::Render::getBoundTexture(uint32_t(unit)), mRenderer->getWhiteTexture());
    }
}

} // namespace corvane_test
