/*
 * Checks the Blinn-Phong reflection subroutine's table of random sample values, and that four
 * reflection classes bind and draw their passes when the scene gives them nothing to read. The
 * table is read straight from the subroutine, compared after a rebuild, and then read back from
 * the shader as uPhongRands. The drawing test makes a sphere matching the material's input
 * signature and binds each used pass under two scene states that are nearly empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"
#include "corvane/material/subroutines/SRReflectionBlinnPhong.h"
#include "cpr/src/Render.h"
#include "toolsupport/MeshSphere.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRReflectionBlinnPhongGL : public corvane_test::MaterialGL
{
};

// Relies on the default material's reflection slot holding SRReflectionBlinnPhong.
const vesk::SRReflectionBlinnPhong& phongOf(const MaterialResource& material)
{
    return static_cast<const vesk::SRReflectionBlinnPhong&>(*material.getSubroutine(vesk::SLOT_REFLECTION));
}

} // namespace

TEST_F(SRReflectionBlinnPhongGL, TheRandomTableIsStratifiedPermutedAndFixed)
{
    MaterialResource material;
    material.fromString(MaterialResource::sDefaultText);
    const Floats table = phongOf(material).getRandomValueTable();
    // There are 32 rows of 4 floats: a stratified value (k + 1) / 32, a second value from the same
    // set in permuted order, and the cosine and sine of 2π times that second value.
    ASSERT_EQ(table.size(), 32u * 4u);
    Floats first, second;
    for (size_t k = 0; k < 32; ++k) {
        EXPECT_EQ(table[k * 4], float(k + 1) / 32.0f) << k;
        first.push_back(table[k * 4]);
        second.push_back(table[k * 4 + 1]);
        EXPECT_NEAR(table[k * 4 + 2], std::cos(6.2831855f * table[k * 4 + 1]), 1e-6f);
        EXPECT_NEAR(table[k * 4 + 3], std::sin(6.2831855f * table[k * 4 + 1]), 1e-6f);
    }
    // The generator's anchor, in 32nds.
    const Floats anchor = {7, 1, 32, 2, 16, 26, 20, 11};
    for (size_t k = 0; k < anchor.size(); ++k)
        EXPECT_EQ(second[k] * 32.0f, anchor[k]) << k;
    Floats sorted = second;
    std::sort(sorted.begin(), sorted.end());
    // Sorting the second column must give back the first, which shows it is a permutation of the
    // 32 steps.
    EXPECT_EQ(sorted, first);
    // Rebuilt, the same table in the same storage.
    const float* storage = phongOf(material).getRandomValueTable().data();
    material.build(0);
    EXPECT_EQ(phongOf(material).getRandomValueTable(), table);
    // The pointer is the same after build, so a rebuild refills the table without reallocating it.
    EXPECT_EQ(phongOf(material).getRandomValueTable().data(), storage);
    // And in the shader, under the sky.
    SceneRenderState state{};
    state.mSkyLight = new corvane_test::SkyWithoutImages();
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uPhongRands", 128, 4), table);
}

TEST_F(SRReflectionBlinnPhongGL, ThePassesDrawWithoutTheirInputs)
{
    // No sky, light or frame backing, and a sky without images: every
    // class of the reflection slots binds and draws each of its passes.
    for (const char* className :
         {"SRReflectionMirror", "SRReflectionBlinnPhong", "SRReflectionAnisotropic", "SRReflectionNewtonsRings"}) {
        MaterialResource material;
        material.fromString(corvane_test::defaultWith("@Sub SRReflection2 = " + std::string(className) + "\n@End\n")
                                .c_str());
        vesk::MeshSphere sphere;
        ASSERT_TRUE(sphere.make(material.getInputSignature()));
        SceneRenderState bare{};
        SceneRenderState imageless{};
        imageless.mSkyLight = new corvane_test::SkyWithoutImages();
        // Passes the material does not use are skipped; each used pass is bound, drawn and unbound
        // under both states.
        for (int pass = 0; pass < vesk::PASS_COUNT; ++pass) {
            if (!material.usesPass(vesk::MaterialPass(pass)))
                continue;
            for (const SceneRenderState* state : {&bare, &imageless}) {
                ASSERT_TRUE(material.bind(vesk::MaterialPass(pass), *state)) << className << pass;
                sphere.draw();
                material.unbind(vesk::MaterialPass(pass));
            }
        }
    }
}
