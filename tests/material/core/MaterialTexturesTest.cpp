#include <gtest/gtest.h>

#include "corvane/material/core/MaterialTextures.h"

using vesk::MaterialTextures;
using vesk::SmartReference;
using vesk::TextureResource;

TEST(MaterialTextures, AMissingTextureBindsNoneAndCountsAsOneTexel)
{
    // What a data texture that failed to load leaves: tiling and dither
    // offsets divide by its size and must stay finite.
    const SmartReference<TextureResource> missing;
    unsigned width = 0, height = 0;
    MaterialTextures::getSize(missing, width, height);
    EXPECT_EQ(width, 1u);
    EXPECT_EQ(height, 1u);
    EXPECT_EQ(MaterialTextures::choose(missing, missing), nullptr);
}
