// The backdrop as it appears on screen, drawn on the software rasteriser
// and read back, and the one cube-face convention that the image sampler,
// the spherical-harmonic projection and the device's cube textures share.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corvane/material/frame/BrightnessBound.h"
#include "corvane/material/frame/SphereEncoding.h"
#include "corvane/platform/image/CubeSampler.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Context.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "scene/sky/SkyFixtures.h"
#include "support/DeviceObjects.h"
#include "support/DrawObjects.h"

namespace corvane_test {

namespace {

using vesk::SkyBoxResource;
using vesk::SkyRenderSettings;
using vesk::SmartReference;

// The square size of every render target. Camera::ray and the probe points below are laid out for
// it.
constexpr uint16_t sTargetSize = 32;

// A view direction with an up vector, named for messages. The right vector is derived from the
// two.
struct Look
{
    const char* name;
    float forward[3];
    float up[3];
};

// Along each axis of the cube, with an up that is not along it.
const Look sLooks[] = {
    {"+X", {1, 0, 0}, {0, 1, 0}},  {"-X", {-1, 0, 0}, {0, 1, 0}}, {"+Y", {0, 1, 0}, {0, 0, -1}},
    {"-Y", {0, -1, 0}, {0, 0, 1}}, {"+Z", {0, 0, 1}, {0, 1, 0}},  {"-Z", {0, 0, -1}, {0, 1, 0}},
};

// Right-handed cross product. For the +X look, forward (1,0,0) and up (0,1,0) give right (0,0,1).
void cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A colour target with a depth buffer, current while it lives.
class DepthTarget
{
public:
    // Binds the target and clears it to (0.25, 0.5, 0.75) with a cleared depth buffer. Later tests
    // treat that exact colour as "nothing was drawn".
    explicit DepthTarget(uint16_t size)
    {
        makeRenderBuffer(mColor, size, size, cpr::PIXEL_FORMAT_RGBAF32);
        makeRenderBuffer(mDepth, size, size, cpr::PIXEL_FORMAT_DEPTH24);
        EXPECT_TRUE(mFrameBuffer.create(
            frameBufferDesc({{cpr::FRAME_BUFFER_COLOR0, &mColor}, {cpr::FRAME_BUFFER_DEPTH, &mDepth}})));
        cpr::Render::setFrameBuffer(&mFrameBuffer);
        cpr::Render::setViewRect({0, 0, size, size});
        cpr::Render::setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        cpr::Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH);
    }
    // Unbinds on destruction, so each target is current only for its own scope.
    ~DepthTarget() { cpr::Render::setFrameBuffer(nullptr); }

    cpr::RenderBuffer mColor;
    cpr::RenderBuffer mDepth;
    cpr::FrameBuffer mFrameBuffer;
};

// A camera at the origin looking along forward with a 90-degree field.
class Camera
{
public:
    // Construction loads the global projection and view matrices and does not restore them. A
    // camera therefore has to be built before the draws it is meant to govern.
    explicit Camera(const Look& look, bool farPlane = true)
    {
        for (int i = 0; i < 3; ++i) {
            mForward[i] = look.forward[i];
            mUp[i] = look.up[i];
        }
        cross(mForward, mUp, mRight);
        // The view matrix's rows are the camera's right, up and back axes.
        float view[16] = {};
        for (int i = 0; i < 3; ++i) {
            view[4 * i] = mRight[i];
            view[4 * i + 1] = mUp[i];
            view[4 * i + 2] = -mForward[i];
        }
        view[15] = 1.0f;
        cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
        // The field is 90 degrees at aspect 1, so the screen edges lie at a tangent of 1 and ray()
        // can add screen offsets to forward unscaled. The second branch checks that dropping the
        // far plane still shows the sky.
        if (farPlane)
            cpr::Mat::loadPerspective(90.0f, 1.0f, 0.1f, 100.0f, 0.0f);
        else
            cpr::Mat::loadPerspectiveInfinite(90.0f, 1.0f, 0.1f, 0.0f);
        cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
        cpr::Mat::load(view);
    }

    // The unit ray through the centre of a pixel (rows counted from the
    // bottom, as the frame buffer is read).
    void ray(int x, int y, float* out) const
    {
        // Pixel centres map into [-1, 1]. With a size of 32, x = 16 gives 16.5 * 2 / 32 - 1 =
        // 0.03125, and x = 4 gives -0.71875.
        const float sx = (x + 0.5f) * 2.0f / sTargetSize - 1.0f, sy = (y + 0.5f) * 2.0f / sTargetSize - 1.0f;
        float length = 0.0f;
        for (int i = 0; i < 3; ++i) {
            out[i] = mForward[i] + sx * mRight[i] + sy * mUp[i];
            length += out[i] * out[i];
        }
        for (int i = 0; i < 3; ++i)
            out[i] /= std::sqrt(length);
    }

private:
    float mForward[3], mUp[3], mRight[3];
};

// Points spread over the picture, away from the corners.
const int sProbes[][2] = {{16, 16}, {4, 16}, {28, 16}, {16, 4}, {16, 28}, {8, 24}};

// Draws the backdrop into whatever target is current and reads one pixel of it back.
std::vector<float> drawAndRead(SkyBoxResource& sky, const SkyRenderSettings& settings, int x, int y)
{
    sky.drawBackground(settings);
    return readPixelFloat(x, y);
}

// Settings with only the backdrop mode and blur chosen. Everything else keeps the defaults of
// SkyRenderSettings.
SkyRenderSettings mode(int value, float blur = 0.0f)
{
    SkyRenderSettings settings;
    settings.mMode = value;
    settings.mBlur = blur;
    return settings;
}

// The backdrop of a direction cube at brightness 1.5 shows, at each probe,
// the direction of the ray through it.
void expectDirections(SkyBoxResource& sky, const Camera& camera, const std::string& view)
{
    // A fresh target per call, so each view is read from a newly cleared picture.
    const DepthTarget target(sTargetSize);
    sky.drawBackground(mode(SkyRenderSettings::BACKDROP_SKY));
    for (const auto& probe : sProbes) {
        float ray[3];
        camera.ray(probe[0], probe[1], ray);
        const std::vector<float> pixel = readPixelFloat(probe[0], probe[1]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pixel[i], 1.5f * (0.5f + 0.5f * ray[i]), 0.06f)
                << view << " at " << probe[0] << ", " << probe[1] << " channel " << i;
    }
}

class SkyDrawGL : public SkyGLTest
{
};

// The convention: a cube whose texels hold their own direction shows, at
// every point of every view, the direction of the ray through that point:
// through the image sampler, in the projection's texel directions, and on
// screen, with the device's packed textures and without them.
TEST_F(SkyDrawGL, EveryViewShowsTheDirectionItLooksAlong)
{
    // Sixteen texels per face, each coloured from its own direction.
    const SmartReference<vesk::Image> cube = makeCube(16, directionColor);
    const vesk::CubeSampler sampler(cube, false, 0);
    for (const Look& look : sLooks) {
        float color[4];
        // Sampling straight down each axis hits the face centre, whose colour must be 0.5 + 0.5 *
        // forward.
        sampler.sampleBilinear(color, look.forward[0], look.forward[1], look.forward[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(color[i], 0.5f + 0.5f * look.forward[i], 0.01f) << look.name;
    }
    for (int face = 0; face < 6; ++face) {
        for (uint32_t texel = 0; texel < 16; texel += 5) {
            float projected[3], sampled[3];
            // Texel centre t maps to (t + 0.5) / 8 - 1 on a 16-texel face, so t = 0 gives -0.9375
            // and t = 15 gives 0.9375. The row is mirrored as 15 - t, and both routines must give
            // the same direction to float precision.
            vesk::SphereEncoding::getTexelDirection(face, texel, 15 - texel, 16, projected);
            vesk::CubeSampler::getFaceDirection(face, (texel + 0.5f) / 8.0f - 1.0f, (15 - texel + 0.5f) / 8.0f - 1.0f,
                                                sampled);
            for (int i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(projected[i], sampled[i]) << "face " << face << " texel " << texel;
        }
    }
    // A reference into the device's format table, so the test can pretend the packed format has no
    // texture support.
    uint8_t& packed = cpr::Render::getContext()->formats[cpr::PIXEL_FORMAT_R11G11B10F].texture;
    const uint8_t hadPacked = packed;
    // The first pass uses whatever the device reported. The second pass forces the RGBAF16
    // fallback, and both must show the same sky.
    for (const uint8_t available : {hadPacked, uint8_t(0)}) {
        packed = available;
        SmartReference<SkyBoxResource> sky = new SkyBoxResource();
        sky->setImages(cube, nullptr);
        sky->mBrightness = 2.0f;
        sky->mBackgroundBrightness = 0.75f;
        ASSERT_TRUE(sky->mBackgroundTexture);
        EXPECT_EQ(sky->mBackgroundTexture->getTexture().getDesc().format,
                  available ? cpr::PIXEL_FORMAT_R11G11B10F : cpr::PIXEL_FORMAT_RGBAF16);
        for (const Look& look : sLooks) {
            // A projection without a far plane sees the same sky.
            expectDirections(*sky, Camera(look, true), look.name);
            expectDirections(*sky, Camera(look, false), std::string(look.name) + " without a far plane");
        }
    }
    // The device's real setting is put back for later tests.
    packed = hadPacked;
}

TEST_F(SkyDrawGL, AmbientModeShowsTheDiffuseLightTimesTheBrightness)
{
    const float white[4] = {1, 1, 1, 1};
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    sky->setImages(makeCube(8, [&](const float*, float* rgba) { std::copy(white, white + 4, rgba); }), nullptr);
    // Ambient mode draws from the sphere encodings, so they are computed before drawing.
    sky->computeSphereEncodings();
    sky->mBrightness = 2.0f;
    const DepthTarget target(sTargetSize);
    const Camera camera(sLooks[0]);
    for (const auto& probe : sProbes) {
        const std::vector<float> pixel = drawAndRead(*sky, mode(SkyRenderSettings::BACKDROP_AMBIENT_SKY), probe[0], probe[1]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pixel[i], 2.0f, 0.01f);
    }
}

TEST_F(SkyDrawGL, ABrightnessPastTheBoundShowsTheBackdropAtTheBound)
{
    const float white[4] = {1, 1, 1, 1};
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    sky->setImages(makeCube(8, [&](const float*, float* rgba) { std::copy(white, white + 4, rgba); }), nullptr);
    sky->computeSphereEncodings();
    // Each product of brightness and backdrop brightness is far past the bound. 2 times 3e38 and
    // 1e38 times 1e38 even exceed the largest float, yet the pixel must sit at
    // BrightnessBound::sMaximum, not at infinity.
    const struct
    {
        int mode;
        float brightness;
        float backdropBrightness;
    } cases[] = {
        {SkyRenderSettings::BACKDROP_SKY, 1e38f, 1.0f},
        {SkyRenderSettings::BACKDROP_SKY, 2.0f, 3e38f},
        {SkyRenderSettings::BACKDROP_SKY, 1e38f, 1e38f},
        {SkyRenderSettings::BACKDROP_AMBIENT_SKY, 1e38f, 1.0f},
        {SkyRenderSettings::BACKDROP_AMBIENT_SKY, 0.5f, 1e38f},
    };
    const Camera camera(sLooks[0]);
    for (const auto& c : cases) {
        sky->mBrightness = c.brightness;
        sky->mBackgroundBrightness = c.backdropBrightness;
        // A target per case, so each read starts from the clear colour.
        const DepthTarget target(sTargetSize);
        const std::vector<float> pixel = drawAndRead(*sky, mode(c.mode), 16, 16);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pixel[i], vesk::BrightnessBound::sMaximum, 0.5f)
                << "mode " << c.mode << ", " << c.brightness << " x " << c.backdropBrightness;
    }
}

TEST_F(SkyDrawGL, UnblurredFilteredModeMatchesThePlainSky)
{
    const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(makeCube(256, directionColor));
    ASSERT_TRUE(sky);
    // A sky made from one image uses the same texture for the backdrop and for reflections.
    ASSERT_EQ(sky->mBackgroundTexture, sky->mReflectionTexture);
    for (const Look& look : {sLooks[0], sLooks[3]}) {
        const Camera camera(look);
        const DepthTarget target(sTargetSize);
        for (const auto& probe : sProbes) {
            // The blurred mode here uses mode()'s default blur of 0, so it must match the sharp
            // sky within 0.02. It is tried looking along +X and -Y.
            const std::vector<float> plain = drawAndRead(*sky, mode(SkyRenderSettings::BACKDROP_SKY), probe[0], probe[1]);
            const std::vector<float> filtered =
                drawAndRead(*sky, mode(SkyRenderSettings::BACKDROP_BLURRED_SKY), probe[0], probe[1]);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(filtered[i], plain[i], 0.02f) << look.name;
        }
    }
}

TEST_F(SkyDrawGL, BlurSpreadsABrightSpotOverItsSurroundings)
{
    // One bright texel row band around +X: blurred, its light reaches the
    // view's edge where the sharp sky is dark.
    const SmartReference<SkyBoxResource> sky = SkyBoxResource::createFromImage(
        makeCube(256, [](const float* d, float* rgba) {
            // Only directions within about 14 degrees of +X are lit, at 8.
            const float v = d[0] > 0.97f ? 8.0f : 0.0f;
            rgba[0] = rgba[1] = rgba[2] = v;
            rgba[3] = 1.0f;
        }));
    ASSERT_TRUE(sky);
    const Camera camera(sLooks[0]);
    const DepthTarget target(sTargetSize);
    // Pixel (16, 4) looks along (1, -0.72, 0.03) before normalising, whose X part is about 0.81.
    // That is below 0.97, so the sharp sky is dark there.
    const float sharp = drawAndRead(*sky, mode(SkyRenderSettings::BACKDROP_SKY), 16, 4)[0];
    const float blurred = drawAndRead(*sky, mode(SkyRenderSettings::BACKDROP_BLURRED_SKY, 0.5f), 16, 4)[0];
    EXPECT_LT(sharp, 0.05f);
    EXPECT_GT(blurred, 0.2f);
}

TEST_F(SkyDrawGL, NoneAndUnknownModesAndSkiesWithoutImagesDrawNothing)
{
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    SmartReference<SkyBoxResource> empty = new SkyBoxResource();
    sky->setImages(makeCube(4, directionColor), nullptr);
    struct Case
    {
        SkyBoxResource* sky;
        int mode;
    };
    // BACKDROP_COLOR, the out-of-range modes 7 and -1, and a sky with no images must all leave the
    // clear colour.
    const Case cases[] = {{sky.get(), SkyRenderSettings::BACKDROP_COLOR},
                          {sky.get(), 7},
                          {sky.get(), -1},
                          {empty.get(), SkyRenderSettings::BACKDROP_SKY},
                          {empty.get(), SkyRenderSettings::BACKDROP_BLURRED_SKY}};
    const Camera camera(sLooks[0]);
    for (const Case& test : cases) {
        const DepthTarget target(sTargetSize);
        const std::vector<float> pixel = drawAndRead(*test.sky, mode(test.mode), 16, 16);
        // Exact equality: any draw at all would move the pixel off the cleared value.
        EXPECT_FLOAT_EQ(pixel[0], 0.25f) << test.mode;
        EXPECT_FLOAT_EQ(pixel[1], 0.5f) << test.mode;
        EXPECT_FLOAT_EQ(pixel[2], 0.75f) << test.mode;
    }
}

TEST_F(SkyDrawGL, TheBackdropStaysBehindWhatWasDrawnBefore)
{
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    sky->setImages(makeCube(4, directionColor), nullptr);
    const Camera camera(sLooks[0]);
    const DepthTarget target(sTargetSize);
    // A quad over the left half, half way into the depth range.
    cpr::Shader shader;
    makeShader(shader, kPositionVertex, kUniformColorPixel);
    // Six two-float vertices forming two triangles over x from -1 to 0, the left half of the view.
    const float quad[12] = {-1, -1, 0, -1, -1, 1, 0, 1, -1, 1, 0, -1};
    cpr::Buffer buffer;
    makeBuffer(buffer, quad, sizeof(quad));
    cpr::VertexLayoutDesc layoutDesc;
    layoutDesc.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
    layoutDesc.computeStrides();
    cpr::VertexLayout layout;
    ASSERT_TRUE(layout.create(layoutDesc, &shader, &buffer));
    cpr::Render::setShader(&shader);
    const float red[4] = {1, 0, 0, 1};
    cpr::Render::setParam4f(shader.getParameter("uColor"), red);
    cpr::Render::setVertexLayout(&layout);
    cpr::Render::draw(6);
    // The backdrop is drawn after the quad, so where the quad already wrote depth the backdrop
    // must not show.
    sky->drawBackground(mode(SkyRenderSettings::BACKDROP_SKY));
    // Column 8 lies under the quad and must still be pure red.
    const std::vector<float> front = readPixelFloat(8, 16);
    EXPECT_FLOAT_EQ(front[0], 1.0f);
    EXPECT_FLOAT_EQ(front[1], 0.0f);
    // Column 24 lies outside the quad, so the sky shows there. Its ray looks mostly along +X with
    // almost no Y, which gives a high red and a green near 0.5.
    const std::vector<float> behind = readPixelFloat(24, 16);
    EXPECT_GT(behind[0], 0.9f);
    EXPECT_NEAR(behind[1], 0.5f, 0.1f);
}

} // namespace

} // namespace corvane_test
