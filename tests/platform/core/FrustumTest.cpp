/*
 * Checks Frustum, which derives six planes from a 16-float projection matrix. Each plane is stored
 * as a, b, c, d, so that ax + by + cz + d is a point's signed distance, positive inside. The tests
 * compare the planes of an identity and a perspective matrix. They also check the eight corners
 * that getCornerPoints writes as x, y, z, w, the near four first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/core/Frustum.h"
#include "corvane/platform/core/matrix.h"
#include "support/MathExpect.h"

using corvane_test::floatsNear;
using vesk::Frustum;
using vesk::matrix;

namespace {

// A right-handed projection looking down -Z, 90 degrees wide and high,
// near plane 1 and far plane 10 (or infinitely far).
matrix perspective(bool infinite)
{
    // The matrix starts as the identity. In its column-major layout, index 11 puts -z into w, and
    // 10 and 14 map depth 1..10 to -1..1: z = -1 gives -11/9 + 20/9... that is 11/9 - 20/9 = -1,
    // and z = -10 gives 10/10 = 1. Unit x and y scale makes the 90-degree field.
    const float n = 1.0f, f = 10.0f;
    matrix p;
    p[10] = infinite ? -1.0f : -(f + n) / (f - n);
    p[11] = -1.0f;
    p[14] = infinite ? -2.0f * n : -2.0f * f * n / (f - n);
    p[15] = 0.0f;
    return p;
}

float dotPlane(const float* plane, float x, float y, float z)
{
    return plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
}

} // namespace

TEST(Frustum, WithoutAMatrixAllPlanesAreZero)
{
    const Frustum frustum;
    for (const auto& plane : frustum.mPlanes)
        for (float v : plane)
            EXPECT_EQ(v, 0.0f);
}

TEST(Frustum, PlanesOfTheUnitCube)
{
    // The default matrix is the identity, so the frustum is the cube -1..1 on each axis: each
    // plane is one face at distance 1 from the origin, in the order x >= -1, x <= 1, the two y
    // faces, then the two z faces.
    const matrix identity;
    const Frustum frustum(identity.m);
    const float expected[6][4] = {
        {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1},
    };
    for (unsigned p = 0; p < 6; ++p)
        EXPECT_TRUE(floatsNear(frustum.mPlanes[p], expected[p], 4, 0.0f)) << p;
}

TEST(Frustum, PerspectivePlanesAreNormalisedAndFaceInwards)
{
    const Frustum frustum(perspective(false).m);
    for (const auto& plane : frustum.mPlanes) {
        EXPECT_NEAR(std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]), 1.0f, 1e-6f);
        // (0, 0, -5) lies on the axis between depth 1 and 10, so every plane must see it inside.
        EXPECT_GT(dotPlane(plane, 0, 0, -5), 0.0f);
    }
    // x = -4 at depth 5 lies 1 unit inside in x, so sqrt(2)/2 from the
    // 45-degree left plane.
    EXPECT_NEAR(dotPlane(frustum.mPlanes[Frustum::FRUSTUM_LEFT], -4, 0, -5), std::sqrt(0.5f), 1e-5f);
    // The near plane is z = -1 facing down -Z, so z = -3 lies 2 inside it; the far plane at z =
    // -10 leaves it 7 inside.
    EXPECT_NEAR(dotPlane(frustum.mPlanes[Frustum::FRUSTUM_NEAR], 0, 0, -3), 2.0f, 1e-5f);
    EXPECT_NEAR(dotPlane(frustum.mPlanes[Frustum::FRUSTUM_FAR], 0, 0, -3), 7.0f, 1e-4f);
}

TEST(Frustum, CornerPointsInOrder)
{
    const Frustum frustum(perspective(false).m);
    float corners[32];
    ASSERT_TRUE(frustum.getCornerPoints(corners));
    // The near corners at depth 1 span ±1 and the far ones at depth 10 span ±10, as the 90-degree
    // field gives. Each face goes (-,-), (+,-), (+,+), (-,+), each with w = 1.
    const float expected[32] = {
        -1, -1, -1, 1, 1, -1, -1, 1, 1, 1, -1, 1, -1, 1, -1, 1,
        -10, -10, -10, 1, 10, -10, -10, 1, 10, 10, -10, 1, -10, 10, -10, 1,
    };
    EXPECT_TRUE(floatsNear(corners, expected, 32, 1e-4f));
}

TEST(Frustum, CornerPointsStopAtTheFirstFailure)
{
    // An infinite far plane meets nothing: the near corners are written,
    // the rest stays as it was.
    const Frustum frustum(perspective(true).m);
    float corners[32];
    for (float& c : corners)
        c = 42.0f;
    EXPECT_FALSE(frustum.getCornerPoints(corners));
    const float nearCorners[16] = {-1, -1, -1, 1, 1, -1, -1, 1, 1, 1, -1, 1, -1, 1, -1, 1};
    EXPECT_TRUE(floatsNear(corners, nearCorners, 16, 1e-5f));
    for (unsigned i = 16; i < 32; ++i)
        EXPECT_EQ(corners[i], 42.0f) << i;
}
