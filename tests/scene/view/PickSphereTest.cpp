#include <gtest/gtest.h>

#include "corvane/scene/view/PickSphere.h"

namespace vesk {
namespace {

TEST(PickSphereTest, RadiusGrowsWithTheDistanceOfTheRayOrigin)
{
    const struct {
        vect origin;
        vect direction;
        bool hit;
        float distance;
    } cases[] = {
        // 10 units away the sphere's radius is 0.28.
        {vect(0.25f, 0, 10, 1), vect(0, 0, -1), true, 10.0f},
        {vect(0.29f, 0, 10, 1), vect(0, 0, -1), false, 0.0f},
        // 100 units away 2.5 still passes.
        {vect(0, 2.5f, 100, 1), vect(0, 0, -1), true, 100.0f},
        // The distance along the ray to the closest approach, not the miss.
        {vect(0, 0, 10, 1), vect(0, 0, -1), true, 10.0f},
        // A scaled ray (a scaled object's local space) counts in its own units.
        {vect(0, 0, 10, 1), vect(0, 0, -2), true, 5.0f},
        {vect(1, 0, 0, 1), vect(0, 0, -1), false, 0.0f},
    };
    for (const auto& c : cases) {
        float distance = -1.0f;
        EXPECT_EQ(PickSphere::hit(c.origin, c.direction, distance), c.hit) << c.origin.x << " " << c.origin.y;
        EXPECT_NEAR(distance, c.hit ? c.distance : -1.0f, 1e-5f);
    }
}

} // namespace
} // namespace vesk
