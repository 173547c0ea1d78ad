/*
 * Checks the detail normal-map surface subroutine, which carries a second copy of the base
 * normal-map fields reached through the ";detail" suffix. Each test parses an "@Sub SRSurface"
 * block joined to the shared lit block, binds the image-light pass and reads uniforms back. The
 * first test also prints and reparses the material, and the second runs a table of field texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/subroutines/SRSurfaceDetailNormalMap.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sLambertianLit;

class SRSurfaceDetailNormalMapGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRSurfaceDetailNormalMapGL, TheTwinsKeepTheirOwnFlipsThroughPrintAndRead)
{
    MaterialResource material;
    material.fromString(("@Sub SRSurface = SRSurfaceDetailNormalMap\n    Flip X;detail = 1\n    Flip Y = 1\n"
                         "    Scale & Bias;detail = 0\n@End\n" +
                         sLambertianLit)
                            .c_str());
    // The cast holds because the block names SRSurfaceDetailNormalMap for SLOT_SURFACE, so each
    // twin's flip array can be read directly.
    const auto* detail = static_cast<const vesk::SRSurfaceDetailNormalMap*>(material.getSubroutine(vesk::SLOT_SURFACE).get());
    // "Flip X" is the base's field; the detail one only by its full name.
    EXPECT_FALSE(detail->mFlip[0]);
    EXPECT_TRUE(detail->mDetailFlip[0]);
    EXPECT_TRUE(detail->mFlip[1]);
    EXPECT_FALSE(detail->mDetailFlip[1]);
    EXPECT_NE(detail->getField("Flip X"), detail->getField("Flip X;detail"));

    // Printing and reparsing must give the same text and the same uniforms, so each twin keeps its
    // own flip under its own name.
    MaterialResource again;
    again.fromString(material.toString().c_str());
    EXPECT_EQ(again.toString(), material.toString());
    const SceneRenderState state{};
    for (const MaterialResource* m : {&material, &again}) {
        // Base: Flip Y with scale and bias on gives 2, -2, 2. Detail: with scale and bias off the
        // scale is 1, and Flip X negates X, giving -1, 1, 1 with a zero bias.
        EXPECT_EQ(bindAndRead(*m, vesk::PASS_IMAGE_LIGHT, state, "uNormalMapScale", 3), (Floats{2, -2, 2}));
        EXPECT_EQ(bindAndRead(*m, vesk::PASS_IMAGE_LIGHT, state, "uDetailNormalMapScale", 3), (Floats{-1, 1, 1}));
        EXPECT_EQ(bindAndRead(*m, vesk::PASS_IMAGE_LIGHT, state, "uDetailNormalMapBias", 3), (Floats{0, 0, 0}));
    }
}

TEST_F(SRSurfaceDetailNormalMapGL, TilingWeightAndUVSet)
{
    const struct {
        const char* fields;
        Floats tiling, swizzle;
        float secondary;
    } cases[] = {
        {"", {1, 1, 0, 0}, {1, 0, 0, 0}, 0},
        {"    Detail Tiling = 8\n    Detail Offset = 0.25\n    UV Set = 1\n    Channel;detail = 2\n",
         {8, 8, 0.25f, 0.25f},
         {0, 0, 1, 0},
         1},
        // Other sets mean the first.
        {"    UV Set = 5\n    Channel;detail = 9\n", {1, 1, 0, 0}, {0, 0, 0, 1}, 0},
    };
    // Tiling packs the tile twice and then the offset twice, so 8 and 0.25 give 8, 8, 0.25, 0.25.
    // The weight swizzle is one-hot on the chosen channel, and 9 lands on the last. Only UV Set 1
    // turns the secondary set on.
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(
            ("@Sub SRSurface = SRSurfaceDetailNormalMap\n" + std::string(c.fields) + "@End\n" + sLambertianLit).c_str());
        const SceneRenderState state{};
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDetailTiling", 4), c.tiling) << c.fields;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDetailWeightSwizzle", 4), c.swizzle)
            << c.fields;
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDetailUseSecondaryUV", 1),
                  Floats{c.secondary})
            << c.fields;
        // Both detail textures must be bound even when no map is named, as in the empty case.
        EXPECT_NE(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tDetailNormalMap"), 0u);
        EXPECT_NE(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tDetailWeightMap"), 0u);
    }
}
