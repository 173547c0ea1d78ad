// The renderer's direct lights as a person sees them: shadows, penumbrae,
// spot cones, gels, point lights' six faces, contact refinement, each
// light's own mask, culling against the light's reach, and the lights that
// reach nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "corvane/material/frame/Light.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/resource/TextureResource.h"
#include "render/RenderFixture.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/NoDeviceRoom.h"

namespace corvane_test {

namespace {

using vesk::Light;
using vesk::matrix;
using vesk::MeshRenderable;
using vesk::vect;

// The transform at eye looking towards target (its -Z axis), +Y up unless
// it looks straight up or down.
matrix lookAt(const vect& eye, const vect& target)
{
    const vect back = vect(eye.x - target.x, eye.y - target.y, eye.z - target.z).getUnit();
    const vect hint = std::fabs(back.y) > 0.99f ? vect(0.0f, 0.0f, -1.0f) : vect(0.0f, 1.0f, 0.0f);
    const vect right = hint.cross(back).getUnit();
    matrix m;
    m.setColumn(0, right);
    m.setColumn(1, back.cross(right));
    m.setColumn(2, back);
    m.setColumn(3, vect(eye.x, eye.y, eye.z, 1.0f));
    return m;
}

// A floor: a square facing +y at the given height.
matrix floorAt(float x, float y, float z)
{
    matrix m;
    m.setRotation(-90.0f, 0);
    m.setColumn(3, vect(x, y, z, 1.0f));
    return m;
}

// The fixture's scene seen from above and in front: a floor 6 units wide
// at height 0 seen from (0, 4, 6).
class SceneRenderLightsGL : public RenderGL
{
protected:
    void SetUp() override
    {
        RenderGL::SetUp();
        mOptions.mView.mTransform = lookAt(vect(0.0f, 4.0f, 6.0f), vect(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        for (const vesk::SmartReference<Light>& light : mLights)
            mScene->removeLight(light.get());
        RenderGL::TearDown();
    }

    MeshRenderable& addFloor(float halfSize = 3.0f) { return addMesh(square(halfSize), nullptr, floorAt(0, 0, 0)); }
    // A crate of side 1 standing on the floor at (x, z): its top and four
    // sides, each a square; returns the first of the five records.
    size_t addCrate(float x, float z)
    {
        const size_t first = mMeshes.size();
        const struct {
            float degrees;
            unsigned axis;
            float dx, dy, dz;
        } faces[] = {{-90.0f, 0, 0.0f, 1.0f, 0.0f},  {0.0f, 1, 0.0f, 0.5f, 0.5f},   {180.0f, 1, 0.0f, 0.5f, -0.5f},
                     {90.0f, 1, 0.5f, 0.5f, 0.0f},   {-90.0f, 1, -0.5f, 0.5f, 0.0f}};
        for (const auto& face : faces) {
            matrix m;
            m.setRotation(face.degrees, face.axis);
            m.setColumn(3, vect(x + face.dx, face.dy, z + face.dz, 1.0f));
            addMesh(square(0.5f), nullptr, m);
        }
        return first;
    }

    Light& addLight(int type, const matrix& world)
    {
        mLights.push_back(new Light());
        Light& light = *mLights.back();
        light.mType = type;
        light.mWorldMatrix = world;
        mScene->addLight(&light);
        return light;
    }
    // At (x, y, z) pointing straight down.
    Light& addSpot(float x, float y, float z, float angle)
    {
        Light& light = addLight(Light::LIGHT_SPOT, lookAt(vect(x, y, z), vect(x, 0.0f, z)));
        light.mSpotAngle = angle;
        return light;
    }
    // Shining from the direction towards (x, y, z).
    Light& addDirectional(float x, float y, float z)
    {
        return addLight(Light::LIGHT_DIRECTIONAL, lookAt(vect(x, y, z), vect(0.0f, 0.0f, 0.0f)));
    }

    // Where a world point lands in the picture, in pixels from the
    // bottom-left corner.
    void project(const vect& point, int& x, int& y) const
    {
        matrix view = mOptions.mView.mTransform;
        view.invertAffine();
        const vect p = view * vect(point.x, point.y, point.z, 1.0f);
        const float scale = 1.0f / std::tan(0.5f * mOptions.mView.mFieldOfView * 0.017453292f);
        const float aspect = float(sWidth) / float(sHeight);
        x = int(std::floor((scale / aspect * p.x / -p.z * 0.5f + 0.5f) * sWidth));
        y = int(std::floor((scale * p.y / -p.z * 0.5f + 0.5f) * sHeight));
    }
    float brightnessAt(const Picture& picture, const vect& point) const
    {
        int x = 0, y = 0;
        project(point, x, y);
        return picture.brightness(x, y);
    }

    // How much light a point got over the unlit clear colour.
    float lightAt(const Picture& picture, const vect& point) const
    {
        const vect& clear = mOptions.mClearColor;
        return brightnessAt(picture, point) - (clear.x + clear.y + clear.z) / 3.0f;
    }

    std::vector<vesk::SmartReference<Light>> mLights;
};

} // namespace

// A crate on the floor under a directional light from -x at 45 degrees:
// the floor behind it (+x) up to the crate's height is in shadow, the
// floor in front of it and beside the shadow lit; with the camera outside
// the light's box and, with a tall caster far away stretching the box,
// inside it. Without shadows, no dark region.
TEST_F(SceneRenderLightsGL, ACrateShadowsTheFloorBehindItAwayFromTheLight)
{
    addFloor();
    addCrate(0.0f, 0.0f);
    Light& light = addDirectional(-1.0f, 1.0f, 0.0f);
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "camera inside the light's box" : "camera outside it");
        if (inside)
            addMesh(square(2.0f), nullptr, translation(0.0f, 9.0f, 12.0f));
        for (bool shadows : {true, false}) {
            SCOPED_TRACE(shadows);
            light.mCastShadows = shadows;
            render();
            const Picture picture = colour();
            const float behind = lightAt(picture, vect(1.0f, 0.0f, 0.0f));
            const float open = lightAt(picture, vect(-1.0f, 0.0f, 0.0f));
            const float aside = lightAt(picture, vect(1.0f, 0.0f, 1.5f));
            EXPECT_GT(open, 0.2f);
            if (shadows)
                EXPECT_LT(behind, 0.05f * open);
            else
                EXPECT_NEAR(behind, open, 0.05f * open);
            EXPECT_NEAR(aside, open, 0.05f * open);
        }
    }
}

// A crate on the floor under a spot that casts shadows, with occlusion:
// a renderer made while the device has no room for its textures and the
// vertices of its light volumes and full-screen passes draws, once there is
// room, the frame that a renderer made with room draws.
TEST_F(SceneRenderLightsGL, ARendererMadeWhileTheDeviceHasNoRoomDrawsTheWholeFrameOnceItHas)
{
    addFloor();
    addCrate(0.0f, 0.0f);
    addLight(Light::LIGHT_SPOT, lookAt(vect(-1.5f, 3.0f, 0.0f), vect(1.0f, 0.0f, 0.0f))).mCastShadows = true;
    mOptions.mOcclusion = true;
    render();
    const Picture made = colour();
    {
        const NoDeviceRoom noRoom;
        mRenderer = new vesk::SceneRender(false);
    }
    render();
    EXPECT_TRUE(colour().rgba == made.rgba);
}

// The width of the shadow's edge beside a crate under a spot light: the
// points along a line across the edge that are neither lit nor dark.
TEST_F(SceneRenderLightsGL, ALightOfSomeSizeWidensThePenumbra)
{
    addFloor();
    addCrate(0.0f, 0.0f);
    Light& light = addLight(Light::LIGHT_SPOT, lookAt(vect(-1.5f, 3.0f, 0.0f), vect(1.0f, 0.0f, 0.0f)));
    light.mCastShadows = true;
    light.mSpotAngle = 120.0f;
    light.mSpotVignette = 0.0f;
    light.mContactRefinement = false;
    int widths[2] = {};
    const float sizes[2] = {0.0f, 1.5f};
    for (int i = 0; i < 2; ++i) {
        light.mSize = sizes[i];
        render();
        const Picture picture = colour();
        // Across the shadow's side, from its middle out to the lit floor.
        const float lit = lightAt(picture, vect(1.5f, 0.0f, 2.0f));
        for (int step = 0; step <= 40; ++step) {
            const float b = lightAt(picture, vect(1.5f, 0.0f, 0.05f * float(step)));
            widths[i] += b > 0.15f * lit && b < 0.85f * lit;
        }
    }
    EXPECT_GT(widths[1], widths[0] + 2);
}

// A spot straight down on the floor, its cone 60 degrees wide: a circle of
// radius 1.73 at the floor.
class SpotLightGL : public SceneRenderLightsGL
{
protected:
    void SetUp() override
    {
        SceneRenderLightsGL::SetUp();
        mOptions.mView.mTransform = lookAt(vect(0.0f, 6.0f, 0.01f), vect(0.0f, 0.0f, 0.0f));
        addFloor();
    }
    // The points along the floor's x axis from the centre out to the
    // cone's edge (1.73 units, in 0.05 steps) whose light lies between 10
    // and 90 percent of what a square spot without vignette gives there.
    int edgeWidth(const Picture& picture, const Picture& square) const
    {
        int count = 0;
        for (int step = 0; step <= 34; ++step) {
            const vect at(0.05f * float(step), 0.0f, 0.0f);
            const float part = lightAt(picture, at) / lightAt(square, at);
            count += part > 0.1f && part < 0.9f;
        }
        return count;
    }
};

TEST_F(SpotLightGL, LightsTheFloorInsideItsConeWithOrWithoutShadows)
{
    Light& spot = addSpot(0.0f, 3.0f, 0.0f, 60.0f);
    for (bool shadows : {true, false}) {
        SCOPED_TRACE(shadows);
        spot.mCastShadows = shadows;
        render();
        const Picture picture = colour();
        EXPECT_GT(lightAt(picture, vect(0.0f, 0.0f, 0.0f)), 0.2f);
        EXPECT_GT(lightAt(picture, vect(0.0f, 0.0f, -1.0f)), 0.1f);
        for (const vect& outside : {vect(2.5f, 0.0f, 0.0f), vect(0.0f, 0.0f, 2.2f), vect(-2.0f, 0.0f, -2.0f)})
            EXPECT_NEAR(lightAt(picture, outside), 0.0f, 0.005f);
    }
}

TEST_F(SpotLightGL, VignetteAndSharpnessSetTheWidthOfTheConesEdge)
{
    Light& spot = addSpot(0.0f, 3.0f, 0.0f, 60.0f);
    spot.mSpotVignette = 0.0f;
    render();
    const Picture square = colour();
    spot.mSpotVignette = 1.0f;
    int widths[2] = {};
    const float sharpness[2] = {20.0f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        spot.mSpotSharpness = sharpness[i];
        render();
        widths[i] = edgeWidth(colour(), square);
    }
    EXPECT_GT(widths[0], 0);
    EXPECT_GT(widths[1], widths[0] + 3);
}

TEST_F(SpotLightGL, ACheckerGelProjectsItsSquaresAndTilingHalvesThem)
{
    // Two by two squares, black and white.
    const vesk::SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(8, 8, cpr::PIXEL_FORMAT_BGRA8));
    uint8_t* texels = image->getPlane(0, 0)->data;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                texels[(y * 8 + x) * 4 + c] = c == 3 || (x < 4) != (y < 4) ? 255 : 0;
    cpr::TextureDesc desc;
    desc.sampler.minifyFilter = cpr::FILTER_POINT;
    desc.sampler.magnifyFilter = cpr::FILTER_POINT;
    Light& spot = addSpot(0.0f, 3.0f, 0.0f, 60.0f);
    spot.mSpotVignette = 0.0f;
    spot.mGel = vesk::TextureResource::create(desc, image, 0);
    ASSERT_TRUE(spot.mGel);
    for (float tiling : {1.0f, 2.0f}) {
        SCOPED_TRACE(tiling);
        spot.mGelTiling = tiling;
        render();
        const Picture picture = colour();
        // Along a line across the cone, inside one row of squares: lit
        // and dark runs.
        int changes = 0;
        bool lit = lightAt(picture, vect(-1.4f, 0.0f, 0.4f)) > 0.1f;
        for (int step = 1; step <= 56; ++step) {
            const bool now = lightAt(picture, vect(-1.4f + 0.05f * float(step), 0.0f, 0.4f)) > 0.1f;
            changes += now != lit;
            lit = now;
        }
        EXPECT_EQ(changes, tiling == 1.0f ? 1 : 3);
    }
}

TEST_F(SpotLightGL, AColouredGelColoursTheLight)
{
    const vesk::SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(1, 1, cpr::PIXEL_FORMAT_BGRA8));
    const uint8_t red[4] = {0, 0, 255, 255};
    std::copy(red, red + 4, image->getPlane(0, 0)->data);
    Light& spot = addSpot(0.0f, 3.0f, 0.0f, 60.0f);
    spot.mGel = vesk::TextureResource::create(cpr::TextureDesc(), image, 0);
    ASSERT_TRUE(spot.mGel);
    render();
    int x = 0, y = 0;
    project(vect(0.5f, 0.0f, 0.5f), x, y);
    const Picture picture = colour();
    const float* lit = picture.at(x, y);
    const vect& clear = mOptions.mClearColor;
    EXPECT_GT(lit[0] - clear.x, 0.2f);
    EXPECT_NEAR(lit[1], clear.y, 0.01f);
    EXPECT_NEAR(lit[2], clear.z, 0.01f);
}

// A point light at the origin before a back wall at z = -3 (seen from
// +z); behind the light, occluders facing away from it (so only the
// shadow maps see them): one in the +X face's direction, one in the -Y
// face's.
TEST_F(SceneRenderLightsGL, APointLightsOccludersCastShadowsFromEachFace)
{
    mOptions.mView.mTransform = translation(0.0f, 0.0f, 8.0f);
    addMesh(square(6.0f), nullptr, translation(0.0f, 0.0f, -3.0f));
    Light& point = addLight(Light::LIGHT_POINT, matrix());
    point.mRadius = 30.0f;
    point.mContactRefinement = false;
    render();
    const Picture plain = colour();
    point.mCastShadows = true;
    render();
    const Picture masked = colour();
    // The wall spans five faces and is lit once: as bright as without a mask.
    for (const vect& on : {vect(-2.0f, 1.0f, -3.0f), vect(3.5f, 0.5f, -3.0f), vect(0.0f, 0.0f, -3.0f)})
        EXPECT_NEAR(lightAt(masked, on), lightAt(plain, on), 0.03f * lightAt(plain, on));
    for (const vect& at : {vect(1.6f, 0.0f, -1.2f), vect(0.0f, -1.6f, -1.2f)}) {
        matrix away;
        away.setRotation(180.0f, 1);
        away.setColumn(3, vect(at.x, at.y, at.z, 1.0f));
        addMesh(square(0.3f), nullptr, away);
    }
    render();
    const Picture shadowed = colour();
    for (const vect& beyond : {vect(4.0f, 0.0f, -3.0f), vect(0.0f, -4.0f, -3.0f)}) {
        EXPECT_GT(lightAt(plain, beyond), 0.05f);
        EXPECT_LT(lightAt(shadowed, beyond), 0.1f * lightAt(plain, beyond));
    }
    for (const vect& lit : {vect(-4.0f, 0.0f, -3.0f), vect(0.0f, 4.0f, -3.0f)})
        EXPECT_NEAR(lightAt(shadowed, lit), lightAt(plain, lit), 0.03f * lightAt(plain, lit));
}

// A crate that casts no shadow, lit from behind and above: the shadow map
// does not see it, and only contact refinement darkens the floor along
// its front foot, nowhere far from it.
TEST_F(SceneRenderLightsGL, ContactRefinementDarkensWhereACrateStandsOnTheFloor)
{
    addFloor();
    const size_t crate = addCrate(0.0f, 0.0f);
    for (size_t i = crate; i < crate + 5; ++i)
        mMeshes[i]->mCastShadows = false;
    Light& light = addDirectional(0.0f, 2.0f, -1.0f);
    light.mCastShadows = true;
    light.mContactRefinement = false;
    render();
    const Picture plain = colour();
    light.mContactRefinement = true;
    render();
    const Picture refined = colour();
    int darker = 0, lighter = 0, far = 0;
    int footX = 0, footY = 0;
    project(vect(0.0f, 0.0f, 0.5f), footX, footY);
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x) {
            const float change = refined.brightness(x, y) - plain.brightness(x, y);
            darker += change < -0.02f;
            lighter += change > 0.02f;
            far += change < -0.02f && (std::abs(x - footX) > 14 || std::abs(y - footY) > 12);
        }
    EXPECT_GT(darker, 3);
    EXPECT_EQ(lighter, 0);
    EXPECT_EQ(far, 0);
}

TEST_F(SceneRenderLightsGL, EachLightsPassReadsOnlyItsOwnMask)
{
    addFloor();
    addCrate(0.0f, 0.0f);
    Light& shadowed = addDirectional(-1.0f, 1.0f, 0.0f);
    shadowed.mCastShadows = true;
    Light& other = addDirectional(1.0f, 1.0f, 0.5f);
    const vect inShadow(1.0f, 0.0f, 0.0f);
    render();
    const float both = lightAt(colour(), inShadow);
    mScene->removeLight(&shadowed);
    render();
    const float alone = lightAt(colour(), inShadow);
    EXPECT_GT(alone, 0.2f);
    EXPECT_NEAR(both, alone, 0.03f * alone);
    mScene->removeLight(&other);
}

// A mesh outside a spot's frustum: not drawn in its passes (only in the
// prepass), and unlit.
TEST_F(SceneRenderLightsGL, MeshesOutsideALightsFrustumAreNotDrawnInItsPasses)
{
    addFloor(1.0f);
    addSpot(0.0f, 3.0f, 0.0f, 40.0f).mCastShadows = true;
    size_t withoutFar = 0, withFar = 0;
    {
        GLCallRecorder recorder;
        render();
        withoutFar = recorder.count("glDrawElements");
    }
    addMesh(square(0.5f), nullptr, floorAt(2.3f, 0.0f, 0.0f));
    {
        GLCallRecorder recorder;
        render();
        withFar = recorder.count("glDrawElements");
    }
    EXPECT_EQ(withFar, withoutFar + 1);
    EXPECT_NEAR(lightAt(colour(), vect(2.3f, 0.0f, 0.0f)), 0.0f, 0.005f);
}

TEST_F(SceneRenderLightsGL, ADirectionalLightOverAnEmptySceneDrawsNothing)
{
    addDirectional(0.0f, 1.0f, 0.0f).mCastShadows = true;
    render();
    ErrorRecorder errors;
    GLCallRecorder recorder;
    render();
    EXPECT_EQ(recorder.count("glDrawElements") + recorder.count("glDrawArrays"), 0u);
    EXPECT_EQ(recorder.count("glUniformMatrix4fv") + recorder.count("glUniform4fv"), 0u);
    EXPECT_EQ(errors.messages(), std::vector<std::string>{});
}

// Lights that cannot light anything: the picture stays the unlit one,
// and nothing is reported.
TEST_F(SceneRenderLightsGL, DegenerateLightsLightNothing)
{
    addFloor();
    addCrate(0.0f, 0.0f);
    render();
    const Picture unlit = colour();
    const struct {
        const char* name;
        int type;
        void (*change)(Light&);
    } cases[] = {
        {"a point light of radius 0", Light::LIGHT_POINT, [](Light& l) { l.mRadius = 0.0f; }},
        {"a spot of radius -1", Light::LIGHT_SPOT, [](Light& l) { l.mRadius = -1.0f; }},
        {"a spot of angle 0", Light::LIGHT_SPOT, [](Light& l) { l.mSpotAngle = 0.0f; }},
        {"a directional light scaled to 0", Light::LIGHT_DIRECTIONAL,
         [](Light& l) { l.mWorldMatrix.setColumn(2, vect(0.0f, 0.0f, 0.0f)); }},
        {"a point light scaled to 0", Light::LIGHT_POINT, [](Light& l) { l.mWorldMatrix.setColumn(0, vect()); }},
        {"a spot of infinite size", Light::LIGHT_SPOT, [](Light& l) { l.mSize = INFINITY; }},
        {"a point light at a position not a number", Light::LIGHT_POINT,
         [](Light& l) { l.mWorldMatrix[12] = NAN; }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Light& light = addLight(test.type, lookAt(vect(0.0f, 3.0f, 0.01f), vect(0.0f, 0.0f, 0.0f)));
        light.mCastShadows = true;
        test.change(light);
        ErrorRecorder errors;
        render();
        EXPECT_EQ(unlit.differing(colour(), 0.002f), 0);
        EXPECT_EQ(errors.messages(), std::vector<std::string>{});
        mScene->removeLight(&light);
    }
}

TEST_F(SceneRenderLightsGL, SmallScenesLightAsTheyShould)
{
    const struct {
        const char* name;
        // Builds the scene and says which point must be lit and which dark.
        std::function<void(vect& lit, vect& dark)> build;
    } cases[] = {
        {"a floor alone under a light straight down",
         [this](vect& lit, vect& dark) {
             addFloor();
             addDirectional(0.0f, 1.0f, 0.0f).mCastShadows = true;
             lit = vect(0.5f, 0.0f, 0.5f);
             dark = vect(5.0f, 0.0f, 0.0f);
         }},
        {"a non-casting floor far from the origin",
         [this](vect& lit, vect& dark) {
             mOptions.mView.mTransform = lookAt(vect(1000.0f, 4.0f, 1006.0f), vect(1000.0f, 0.0f, 1000.0f));
             addMesh(square(3.0f), nullptr, floorAt(1000.0f, 0.0f, 1000.0f)).mCastShadows = false;
             addCrate(1000.0f, 1000.0f);
             addDirectional(-1.0f, 1.0f, 0.0f).mCastShadows = true;
             lit = vect(999.0f, 0.0f, 1001.5f);
             dark = vect(1001.0f, 0.0f, 1000.0f);
         }},
        {"a spot of size 20 and radius 5",
         [this](vect& lit, vect& dark) {
             addFloor();
             addCrate(0.0f, 0.0f);
             Light& spot = addLight(Light::LIGHT_SPOT, lookAt(vect(-2.5f, 4.0f, 0.0f), vect(1.0f, 0.0f, 0.0f)));
             spot.mSize = 20.0f;
             spot.mRadius = 5.0f;
             spot.mSpotAngle = 90.0f;
             spot.mSpotVignette = 0.0f;
             spot.mCastShadows = true;
             lit = vect(-1.0f, 0.0f, 0.0f);
             dark = vect(0.8f, 0.0f, 0.0f);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        mScene = new vesk::Scene();
        mScene->clear();
        mMeshes.clear();
        mLights.clear();
        mOptions.mView.mTransform = lookAt(vect(0.0f, 4.0f, 6.0f), vect(0.0f, 0.0f, 0.0f));
        vect lit, dark;
        test.build(lit, dark);
        ErrorRecorder errors;
        render();
        const Picture picture = colour();
        EXPECT_GT(lightAt(picture, lit), 0.1f);
        EXPECT_LT(lightAt(picture, dark), 0.1f * lightAt(picture, lit));
        EXPECT_EQ(errors.messages(), std::vector<std::string>{});
    }
}

// Without a sky nothing but the prepass writes depth before the lights:
// a quad behind a nearer one stays hidden.
TEST_F(SceneRenderLightsGL, WithoutASkyANearerQuadHidesAFartherOne)
{
    mOptions.mView.mTransform = translation(0.0f, 0.0f, 5.0f);
    addMesh(square(1.0f), nullptr, translation(0.0f, 0.0f, 1.0f));
    addLight(Light::LIGHT_POINT, translation(0.0f, 0.0f, 4.0f));
    render();
    const Picture nearer = colour();
    addMesh(square(2.0f));
    render();
    const Picture both = colour();
    EXPECT_NEAR(both.brightness(sWidth / 2, sHeight / 2), nearer.brightness(sWidth / 2, sHeight / 2), 0.002f);
    EXPECT_GT(lightAt(both, vect(0.0f, 1.5f, 0.0f)), 0.1f);
}

// Receivers without casters after a frame with casters: the shadow map
// left by the earlier frame casts nothing.
TEST_F(SceneRenderLightsGL, WithoutCastersAnEarlierFramesShadowIsGone)
{
    addFloor();
    const size_t crate = addCrate(0.0f, 0.0f);
    addDirectional(-1.0f, 1.0f, 0.0f).mCastShadows = true;
    render();
    const vect behind(1.0f, 0.0f, 0.0f), open(-1.0f, 0.0f, 0.0f);
    EXPECT_LT(lightAt(colour(), behind), 0.05f * lightAt(colour(), open));
    for (size_t i = crate; i < crate + 5; ++i)
        mMeshes[i]->mCastShadows = false;
    render();
    EXPECT_NEAR(lightAt(colour(), behind), lightAt(colour(), open), 0.05f * lightAt(colour(), open));
}

} // namespace corvane_test
