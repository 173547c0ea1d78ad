/*
 * Checks how the anisotropic reflection subroutine chooses its direction: from the angle field, or
 * from the direction map once one is set. The test binds the direct-light pass and reads the
 * constant direction and the map's scale and bias. It then edits the live map field through
 * anisoOf and watches the angle field's value and enabled state across later binds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/subroutines/SRReflectionAnisotropic.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRReflectionAnisotropicGL : public corvane_test::MaterialGL
{
};

// Both casts rely on the reflection slot holding SRReflectionAnisotropic; the const is dropped so
// tests can set its fields.
vesk::SRReflectionAnisotropic& anisoOf(const MaterialResource& material)
{
    return const_cast<vesk::SRReflectionAnisotropic&>(
        static_cast<const vesk::SRReflectionAnisotropic&>(*material.getSubroutine(vesk::SLOT_REFLECTION)));
}

} // namespace

TEST_F(SRReflectionAnisotropicGL, DirectionFromAnAngleOrAMap)
{
    MaterialResource material;
    material.fromString(corvane_test::defaultWith("@Sub SRReflection = SRReflectionAnisotropic\n"
                                                  "    Anisotropy Direction = 90\n    Scale & Bias = 0\n@End\n")
                            .c_str());
    const SceneRenderState state{};
    // An angle of 90 degrees gives a direction of about (0, 1), compared within 1e-5 rather than
    // exactly.
    const Floats direction = bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uAnisoDirectionConst", 3);
    ASSERT_EQ(direction.size(), 3u);
    EXPECT_NEAR(direction[0], 0.0f, 1e-5f);
    EXPECT_NEAR(direction[1], 1.0f, 1e-5f);
    // With Scale & Bias at 0, the map scale is 1 and its bias 0 on all three axes.
    EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uAnisoDirectionMapScale", 3), (Floats{1, 1, 1}));
    EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uAnisoDirectionMapBias", 3), (Floats{0, 0, 0}));

    vesk::SRReflectionAnisotropic& aniso = anisoOf(material);
    auto& map = static_cast<vesk::MatFieldTexture&>(*aniso.getField("Direction Map"));
    const auto& angle = static_cast<const vesk::MatFieldFloat&>(*aniso.getField("Anisotropy Direction"));
    EXPECT_TRUE(angle.isEnabled());
    map.setTexture(vesk::TextureResource::createFromDesc("bumps.tga", map.getDesc(), 0));
    ASSERT_TRUE(aniso.mDirectionMap);
    // The map chooses the direction: the angle goes back to 0, and from the
    // next draw on its field is greyed out.
    EXPECT_EQ(aniso.mAnisotropyDirection, 0.0f);
    EXPECT_TRUE(angle.isEnabled());
    EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uAnisoDirectionConst", 3), (Floats{0, 0, 0}));
    EXPECT_FALSE(angle.isEnabled());
    map.setTexture(nullptr);
    // Clearing the map enables the angle field again, but only at the next bind.
    ASSERT_TRUE(material.bind(vesk::PASS_DIRECT_LIGHT, state));
    EXPECT_TRUE(angle.isEnabled());
}
