// The cameras of lights' shadows: which lights reach anything, the six
// faces of a point light, the ranges that stay finite and ordered, and the
// box test that culls against a light's frustum.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/Frustum.h"
#include "corvane/render/LightCamera.h"
#include "corvane/scene/mesh/MeshRenderable.h"

namespace corvane_test {

namespace {

using vesk::Light;
using vesk::LightCamera;
using vesk::matrix;
using vesk::MeshRenderable;
using vesk::vect;

// A renderable whose world bounds are the box from low to high.
MeshRenderable boxAt(const vect& low, const vect& high)
{
    // Only the world bounds are set; min and max are copied as given, so a low above high yields
    // an inverted box.
    MeshRenderable mesh;
    mesh.mWorldBounds.min[0] = low.x;
    mesh.mWorldBounds.min[1] = low.y;
    mesh.mWorldBounds.min[2] = low.z;
    mesh.mWorldBounds.max[0] = high.x;
    mesh.mWorldBounds.max[1] = high.y;
    mesh.mWorldBounds.max[2] = high.z;
    return mesh;
}

// True when each of the first count floats is finite, false at the first infinity or NaN; a count
// of 0 gives true.
bool finite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

} // namespace

// A radius of 0 or less stops point lights and spots but not directional ones, and a spot angle of
// 0 stops a spot while 200 does not. A zeroed Z column stops a directional light while a zeroed X
// column does not, and a non-finite brightness or position, or a type of 7, stops any light.
TEST(LightCamera, OnlyLightsThatCanLightAnythingReachAnything)
{
    const struct {
        const char* name;
        int type;
        // Null for the default cases, so the loop checks it before calling.
        std::function<void(Light&)> change;
        bool reaches;
    } cases[] = {
        {"a default point light", Light::LIGHT_POINT, nullptr, true},
        {"a default spot", Light::LIGHT_SPOT, nullptr, true},
        {"a default directional light", Light::LIGHT_DIRECTIONAL, nullptr, true},
        {"radius 0", Light::LIGHT_POINT, [](Light& l) { l.mRadius = 0.0f; }, false},
        {"a spot of radius -1", Light::LIGHT_SPOT, [](Light& l) { l.mRadius = -1.0f; }, false},
        {"a spot of angle 0", Light::LIGHT_SPOT, [](Light& l) { l.mSpotAngle = 0.0f; }, false},
        {"a spot of angle 200", Light::LIGHT_SPOT, [](Light& l) { l.mSpotAngle = 200.0f; }, true},
        {"a directional light of radius 0", Light::LIGHT_DIRECTIONAL, [](Light& l) { l.mRadius = 0.0f; }, true},
        {"a directional light without a Z axis", Light::LIGHT_DIRECTIONAL,
         [](Light& l) { l.mWorldMatrix.setColumn(2, vect()); }, false},
        {"a directional light without an X axis", Light::LIGHT_DIRECTIONAL,
         [](Light& l) { l.mWorldMatrix.setColumn(0, vect()); }, true},
        {"a spot without a Y axis", Light::LIGHT_SPOT, [](Light& l) { l.mWorldMatrix.setColumn(1, vect()); }, false},
        {"an infinite brightness", Light::LIGHT_POINT, [](Light& l) { l.mBrightness = INFINITY; }, false},
        {"a position not a number", Light::LIGHT_SPOT, [](Light& l) { l.mWorldMatrix[13] = NAN; }, false},
        {"an unknown kind", 7, nullptr, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Light light;
        light.mType = test.type;
        if (test.change)
            test.change(light);
        EXPECT_EQ(LightCamera::reachesAnything(light), test.reaches);
    }
}

// Each face looks along its axis with its up axis, in the light's frame.
TEST(LightCamera, APointLightsSixFacesLookAlongTheAxes)
{
    Light light;
    light.mWorldMatrix.setColumn(3, vect(1.0f, 2.0f, 3.0f, 1.0f));
    // Faces run +X, -X, +Y, -Y, +Z, -Z; the two Y faces take X as up because Y as up would be
    // parallel to their view.
    const vect views[6] = {vect(1, 0, 0), vect(-1, 0, 0), vect(0, 1, 0), vect(0, -1, 0), vect(0, 0, 1), vect(0, 0, -1)};
    const vect ups[6] = {vect(0, 1, 0), vect(0, 1, 0), vect(1, 0, 0), vect(1, 0, 0), vect(0, 1, 0), vect(0, 1, 0)};
    ASSERT_EQ(LightCamera::getFaceCount(light), 6);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        LightCamera camera;
        ASSERT_TRUE(camera.setFace(light, face, {}));
        // Column 2 of the frame is the back axis, so it has a dot of -1 with the view direction.
        const vect back = camera.mFrame.getColumn(2), up = camera.mFrame.getColumn(1);
        EXPECT_NEAR(back.dot(views[face]), -1.0f, 1e-6f);
        EXPECT_NEAR(up.dot(ups[face]), 1.0f, 1e-6f);
        // Column 0 must be up × back, which makes the frame right-handed; a mirrored frame gives
        // -1.
        EXPECT_NEAR(camera.mFrame.getColumn(0).dot(up.cross(back)), 1.0f, 1e-6f);
        EXPECT_EQ(camera.mFrame.getColumn(3).y, 2.0f);
        // 90 degrees per face lets the six faces meet edge to edge around the light.
        EXPECT_EQ(camera.mFieldOfView, 90.0f);
    }
}

TEST(LightCamera, RangesStayFiniteWithNearBelowFar)
{
    const MeshRenderable floor = boxAt(vect(-3.0f, 0.0f, -3.0f), vect(3.0f, 0.0f, 3.0f));
    // The same floor moved to 1e5, where adjacent floats are about 0.0078 apart, so small offsets
    // added to such coordinates can be lost.
    const MeshRenderable farFloor = boxAt(vect(1e5f, 0.0f, 1e5f), vect(1e5f + 6.0f, 0.0f, 1e5f + 6.0f));
    const struct {
        const char* name;
        int type;
        std::function<void(Light&)> change;
        const MeshRenderable* mesh;
        // Checked only for perspective cameras; 0 marks the directional cases. A 180-degree spot
        // expects 179, since a perspective of 180 degrees would need tan(90°), which is unbounded.
        float fieldOfView;
    } cases[] = {
        {"a flat floor under a light straight down", Light::LIGHT_DIRECTIONAL,
         [](Light& l) { l.mWorldMatrix.setColumn(2, vect(0.0f, 1.0f, 0.0f)); }, &floor, 0.0f},
        {"a flat floor far from the origin", Light::LIGHT_DIRECTIONAL,
         [](Light& l) { l.mWorldMatrix.setColumn(2, vect(0.0f, 1.0f, 0.0f)); }, &farFloor, 0.0f},
        {"a spot of size 20 and radius 5", Light::LIGHT_SPOT,
         [](Light& l) {
             l.mSize = 20.0f;
             l.mRadius = 5.0f;
         },
         nullptr, 45.0f},
        {"a spot of 180 degrees", Light::LIGHT_SPOT, [](Light& l) { l.mSpotAngle = 180.0f; }, nullptr, 179.0f},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Light light;
        light.mType = test.type;
        test.change(light);
        std::vector<const MeshRenderable*> meshes;
        if (test.mesh)
            meshes.push_back(test.mesh);
        LightCamera camera;
        // ASSERT ends the whole test on a failure, as the checks below would read a camera that
        // was not set.
        ASSERT_TRUE(camera.setFace(light, 0, meshes));
        EXPECT_LT(camera.mNear, camera.mFar);
        EXPECT_GE(camera.mNear, 0.0f);
        // mBox holds two low-high pairs, slots 0-1 and 2-3, each of which must be non-empty.
        if (camera.mOrthographic) {
            EXPECT_LT(camera.mBox[0], camera.mBox[1]);
            EXPECT_LT(camera.mBox[2], camera.mBox[3]);
        } else {
            EXPECT_EQ(camera.mFieldOfView, test.fieldOfView);
        }
        EXPECT_TRUE(finite(camera.mView.m, 16));
        EXPECT_TRUE(finite(camera.mBox, 4));
    }
}

// With no meshes, or only a mesh bounded from +infinity down to -infinity, a directional light is
// expected to find nothing to cover, and setFace returns false.
TEST(LightCamera, ADirectionalLightOverNothingHasNothingToCover)
{
    Light light;
    light.mType = Light::LIGHT_DIRECTIONAL;
    const MeshRenderable empty = boxAt(vect(INFINITY, INFINITY, INFINITY), vect(-INFINITY, -INFINITY, -INFINITY));
    LightCamera camera;
    EXPECT_FALSE(camera.setFace(light, 0, {}));
    EXPECT_FALSE(camera.setFace(light, 0, {&empty}));
}

// The frustum of an orthographic box from -1 to 1 on every axis.
TEST(LightCamera, ABoxIsOutsideOnlyWhenWhollyBehindOnePlane)
{
    const float box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const vesk::Frustum frustum(box);
    // The second case overlaps at x from 0.9 to 1, so it is not outside. The third starts at x =
    // 1.1 and the fourth ends at y = -1.5, each wholly past one plane. The last encloses the
    // frustum and is not outside.
    const struct {
        vect low, high;
        bool outside;
    } cases[] = {
        {vect(-0.5f, -0.5f, -0.5f), vect(0.5f, 0.5f, 0.5f), false},
        {vect(0.9f, 0.9f, 0.9f), vect(3.0f, 3.0f, 3.0f), false},
        {vect(1.1f, -0.5f, -0.5f), vect(2.0f, 0.5f, 0.5f), true},
        {vect(-0.5f, -3.0f, -0.5f), vect(0.5f, -1.5f, 0.5f), true},
        {vect(-5.0f, -5.0f, -5.0f), vect(5.0f, 5.0f, 5.0f), false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(LightCamera::isOutside(frustum, boxAt(test.low, test.high).mWorldBounds), test.outside);
}

} // namespace corvane_test
