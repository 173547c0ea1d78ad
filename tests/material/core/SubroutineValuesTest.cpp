/*
 * Checks two SubroutineValues helpers. meshExtent gives a box's largest side, 0 for a default box
 * and a negative value for an empty one. oneHot writes a four-channel mask with the channel
 * clamped into 0..3.
 */
#include <gtest/gtest.h>

#include <vector>

#include "corvane/material/core/SubroutineValues.h"

using vesk::SubroutineValues;
using Floats = std::vector<float>;

TEST(SubroutineValues, MeshExtentIsTheLargestSide)
{
    vesk::AxisBounds bounds;
    bounds.min[0] = -1.0f, bounds.max[0] = 1.0f;
    bounds.min[1] = 2.0f, bounds.max[1] = 5.0f;
    bounds.max[2] = 0.5f;
    // The sides are 2, 3 and 0.5, so the extent is 3.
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
