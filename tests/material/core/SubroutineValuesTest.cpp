#include <gtest/gtest.h>

#include <vector>

#include "corvane/material/core/SubroutineValues.h"
#include "corvane/material/frame/BrightnessBound.h"

using vesk::SubroutineValues;
using Floats = std::vector<float>;

TEST(SubroutineValues, MeshExtentIsTheLargestSide)
{
    vesk::AxisBounds bounds;
    bounds.min[0] = -1.0f, bounds.max[0] = 1.0f;
    bounds.min[1] = 2.0f, bounds.max[1] = 5.0f;
    bounds.max[2] = 0.5f;
    EXPECT_EQ(SubroutineValues::meshExtent(bounds), 3.0f);
    EXPECT_EQ(SubroutineValues::meshExtent(vesk::AxisBounds()), 0.0f);
    EXPECT_LT(SubroutineValues::meshExtent(vesk::AxisBounds::empty()), 0.0f);
}

TEST(SubroutineValues, OneHotClampsTheChannel)
{
    const struct {
        int channel;
        Floats swizzle;
    } cases[] = {{0, {1, 0, 0, 0}}, {2, {0, 0, 1, 0}}, {3, {0, 0, 0, 1}}, {9, {0, 0, 0, 1}}, {-4, {1, 0, 0, 0}}};
    for (const auto& c : cases) {
        float out[4];
        SubroutineValues::oneHot(c.channel, out);
        EXPECT_EQ(Floats(out, out + 4), c.swizzle) << c.channel;
    }
}

TEST(SubroutineValues, AColourTimesAStrengthStaysWithinTheBrightnessBound)
{
    // Two strengths at the bound multiply to no more than the largest
    // finite 16-bit float.
    const float bound = vesk::BrightnessBound::sMaximum;
    EXPECT_LE(bound * bound, 65504.0f);
    const struct {
        Floats color;
        float strength;
        Floats scaled;
    } cases[] = {{{1.0f, 0.5f, 0.0f}, 2.0f, {2.0f, 1.0f, 0.0f}},
                 {{1.0f, 0.5f, 0.0f}, 1e38f, {bound, bound / 2, 0.0f}},
                 {{1.0f, 0.5f, 0.0f}, 3e38f, {bound, bound / 2, 0.0f}},
                 {{1.0f, 0.5f, 0.0f}, -1e38f, {-bound, -bound / 2, 0.0f}},
                 {{1.0f, 1e38f, 1.0f}, 2.0f, {2.0f, bound, 2.0f}},
                 {{1e38f, 1e38f, 1e38f}, 2.0f, {bound, bound, bound}},
                 {{1e38f, -3e38f, 0.5f}, 1e38f, {bound, -bound, bound / 2}},
                 {{3e38f, 1.0f, 1e-3f}, -4.0f, {-bound, -4.0f, -4e-3f}}};
    for (const auto& c : cases) {
        float out[3];
        SubroutineValues::scaled(c.color.data(), c.strength, out);
        EXPECT_EQ(Floats(out, out + 3), c.scaled) << c.color[0] << ", " << c.color[1] << " x " << c.strength;
    }
}
