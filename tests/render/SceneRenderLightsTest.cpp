// The renderer's direct lights as a person sees them: shadows, penumbrae,
// spot cones, gels, point lights' six faces, contact refinement, each
// light's own mask, culling against the light's reach, and the lights that
// reach nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corvane/material/frame/Light.h"
#include "render/RenderFixture.h"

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
    // sides, each a square.
    void addCrate(float x, float z)
    {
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
    // The pixels whose brightness differs between two pictures.
    static int changed(const Picture& a, const Picture& b, float tolerance = 0.01f)
    {
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                count += std::fabs(a.brightness(x, y) - b.brightness(x, y)) > tolerance;
        return count;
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

} // namespace corvane_test
