#include <gtest/gtest.h>

#include "corvane/platform/image/ImageLoader.h"
#include "corvane/scene/view/DepthOfField.h"
#include "scene/SceneFixtures.h"
#include "support/TempFolder.h"
#include "support/TextureProbe.h"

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

TEST_F(DepthOfFieldTest, ApertureEdgesDoNotBleedIntoEachOther)
{
    // An aperture lit along its left edge only: 8 x 8, so its mips are 4 x 4
    // and 2 x 2 with the light in their first column too.
    const SmartReference<Image> image = Image::create(ImageDesc(8, 8, cpr::PIXEL_FORMAT_BGRA8));
    ASSERT_TRUE(image);
    uint8_t* pixels = image->getPlane(0, 0)->data;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[(y * 8 + x) * 4 + c] = x == 0 || c == 3 ? 255 : 0;
    corvane_test::TempFolder temp;
    const std::string path = temp.file("edge.png");
    ASSERT_TRUE(ImageLoader::writeFile(image, path.c_str()));
    DepthOfField dof;
    ASSERT_TRUE(dof.importAperture(path.c_str()));

    // A sprite's edges are its texture's edges: the dark right edge stays
    // dark and the lit left edge keeps its own texel, at every level a
    // sprite's size may pick.
    for (int lod = 0; lod <= 2; ++lod) {
        const cpr::Texture& texture = dof.mAperture->getTexture();
        const float firstTexel = 0.5f / float(8 >> lod);
        EXPECT_EQ(corvane_test::sampleTexture(texture, float(lod), {1.0f, 0.5f})[1], 0) << "level " << lod;
        EXPECT_EQ(corvane_test::sampleTexture(texture, float(lod), {0.0f, 0.5f})[1],
                  corvane_test::sampleTexture(texture, float(lod), {firstTexel, 0.5f})[1])
            << "level " << lod;
    }
}

} // namespace
} // namespace vesk
