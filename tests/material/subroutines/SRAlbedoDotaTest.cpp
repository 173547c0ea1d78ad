/*
 * Checks the uniforms and textures that the Dota albedo, diffusion and reflectivity subroutines
 * give each lighting pass. Each test parses a material text into a MaterialResource and binds one
 * pass. It then reads back uniforms through the fixture's bindAndRead, or sampler bindings through
 * boundTexture and the local bound3D. The results show which values reach the image-light (sky)
 * pass and which reach the direct-light pass.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"
#include "support/UniformReadBack.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

// An empty fixture: the tests call bindAndRead and boundTexture unqualified, so those helpers come
// from corvane_test::MaterialGL.
class SRAlbedoDotaGL : public corvane_test::MaterialGL
{
};

// The 3-D texture bound to a sampler of a pass shader; 0 when none.
unsigned bound3D(const MaterialResource& material, vesk::MaterialPass pass, const char* name)
{
    // A negative unit means the shader has no sampler by that name, and the helper then reports 0,
    // the same as "nothing bound".
    const int unit = corvane_test::readSamplerUnit(material.getShader(pass)->getShader(), name);
    if (unit < 0)
        return 0;
    // The 3-D binding can only be queried on the active unit, so the sampler's unit is made active
    // for the query and unit 0 is made active again afterwards.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &texture);
    glActiveTexture(GL_TEXTURE0);
    return unsigned(texture);
}

} // namespace

TEST_F(SRAlbedoDotaGL, SelfIlluminationOnlyWithTheSkyAndEveryMaskChannelOn)
{
    MaterialResource material;
    material.fromString(corvane_test::defaultWith("@Sub SRAlbedo = SRAlbedoDota\n    Self Illumination = 3\n"
                                                  "    Detail Tile = 4\n@End\n"
                                                  "@Sub SRReflectivity = SRReflectivityDota\n@End\n")
                            .c_str());
    const SceneRenderState state{};
    // Self Illumination = 3 reaches only the image-light pass. The direct-light pass reads 0 for
    // the same field.
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDotaSelfIllumination", 1), Floats{3});
    EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uDotaSelfIllumination", 1), Floats{0});
    // No mask channel is switched off in this text, so all four enable flags read 1.
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDotaMask1Enable", 4), (Floats{1, 1, 1, 1}));
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDotaDetailTile", 1), Floats{4});
    // The colour warp's fallback is a volume.
    ASSERT_TRUE(material.bind(vesk::PASS_IMAGE_LIGHT, state));
    // bound3D does not bind anything itself, so the pass must already be bound when it runs. A
    // non-zero name shows a 3-D texture sits on the warp sampler even though the text names no
    // warp map.
    EXPECT_NE(bound3D(material, vesk::PASS_IMAGE_LIGHT, "tDotaEdgeColorWarp"), 0u);
}

TEST_F(SRAlbedoDotaGL, DotaDiffuseWarpsWithHalfLambertByDefault)
{
    MaterialResource material;
    material.fromString(corvane_test::defaultWith("@Sub SRDiffusion = SRDiffusionDota\n@End\n").c_str());
    // The gradient is loaded with the same description the material is expected to use (sRGB,
    // clamped in s and t). The test then compares GL texture names, so the material must end up
    // with this very texture.
    cpr::TextureDesc halfLambertDesc;
    halfLambertDesc.sRGB = true;
    halfLambertDesc.sampler.wrap[0] = halfLambertDesc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    const auto halfLambert = vesk::TextureResource::create("data/texture/dotaHalfLambert.tga", halfLambertDesc, 0);
    ASSERT_TRUE(halfLambert);
    ASSERT_TRUE(material.bind(vesk::PASS_DIRECT_LIGHT, SceneRenderState{}));
    EXPECT_EQ(boundTexture(material, vesk::PASS_DIRECT_LIGHT, "tDotaDiffussionGradient"),
              halfLambert->getTexture().getDelegate().getName());
    // Under the sky it is Lambertian.
    MaterialResource::PassPlan plans[vesk::PASS_COUNT];
    // Planning with these arguments lists the subroutines each pass would run. The image-light
    // pass must choose the Lambertian diffusion entry rather than the warped one.
    material.planPasses(0, false, plans);
    std::vector<std::string> image;
    for (const auto& entry : plans[vesk::PASS_IMAGE_LIGHT].desc.subroutines)
        image.push_back(entry.name);
    EXPECT_NE(std::find(image.begin(), image.end(), "diffusion/imageLambertian"), image.end());
}

TEST_F(SRAlbedoDotaGL, DotaSpecularRimOnlyWithTheSky)
{
    const struct {
        const char* fields;
        Floats enable;
    } cases[] = {
        {"", {1, 1, 1, 1}},
        {"    R (Spec) = 0\n    G (Rim) = 0\n    B (Tint) = 0\n    A (Exp) = 0\n", {0, 0, 0, 0}},
    };
    // Both cases set scale 0.5 and tint 1 0 1, so the image pass reads 0.5 × (1, 0, 1) = (0.5, 0,
    // 0.5) and the direct pass reads zeros. The cases differ only in the four mask channel flags,
    // which reach the direct pass as given.
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(corvane_test::defaultWith("@Sub SRReflectivity = SRReflectivityDota\n"
                                                      "    Rim Light Scale = 0.5\n    Rim Light Tint = 1 0 1\n" +
                                                      std::string(c.fields) + "@End\n")
                                .c_str());
        const SceneRenderState state{};
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uDota2RimLightScale", 3),
                  (Floats{0.5f, 0, 0.5f}));
        EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uDota2RimLightScale", 3), (Floats{0, 0, 0}));
        EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uDotaMask2Enable", 4), c.enable) << c.fields;
        // The specular exponent is never set in the text, so 256 is the value the direct pass gets
        // by default.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uDotaSpecularExponent", 1), Floats{256});
    }
}
