#include <gtest/gtest.h>

#include "corvane/scene/view/DepthOfField.h"
#include "scene/SceneFixtures.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

using DepthOfFieldTest = corvane_test::SceneGLTest;

TEST_F(DepthOfFieldTest, ApertureLoadsOrLeavesTheCurrentOne)
{
    DepthOfField dof;
    ASSERT_TRUE(dof.mAperture);
    EXPECT_EQ(dof.mAperturePath, "data/texture/aperture/Circle.dds");
    const cpr::TextureDesc& desc = dof.mAperture->getTexture().getDesc();
    EXPECT_EQ(desc.sampler.mipFilter, cpr::FILTER_POINT);
    EXPECT_EQ(desc.sampler.minifyFilter, cpr::FILTER_LINEAR);
    EXPECT_GT(desc.mipLevels, 1u);

    ASSERT_TRUE(dof.importAperture("data/texture/aperture/Pentagon.dds"));
    const TextureResource* pentagon = dof.mAperture.get();
    corvane_test::TempFolder temp;
    for (const std::string& path : {std::string("data/texture/aperture/None.dds"), temp.file("")}) {
        EXPECT_FALSE(dof.importAperture(path.c_str())) << path;
        EXPECT_EQ(dof.mAperture.get(), pentagon);
        EXPECT_EQ(dof.mAperturePath, "data/texture/aperture/Pentagon.dds");
    }
    // Null is the default circle again.
    ASSERT_TRUE(dof.importAperture(nullptr));
    EXPECT_EQ(dof.mAperturePath, "data/texture/aperture/Circle.dds");
}

} // namespace
} // namespace vesk
