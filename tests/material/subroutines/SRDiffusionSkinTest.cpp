/*
 * Checks the uniforms the skin diffusion subroutine sends to the image-light and direct-light
 * passes. These are the blur kernel, translucency colour, subdermis scatter and colour, mesh
 * scale, and noise tiling. Kernels are compared tap by tap through kernelTaps, and colours through
 * expectNear with a 1e-5 tolerance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"
#include "corvane/material/frame/Light.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "support/SubroutineBlocks.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

using corvane_test::sMergeBlock;

class SRDiffusionSkinGL : public corvane_test::MaterialGL
{
};

void expectNear(const Floats& actual, const Floats& expected, const char* what)
{
    // The sizes must match before the loop indexes both vectors. A failure names the case in
    // `what` and the index of the first differing component.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " " << i;
}

// The xy of each kernel tap.
Floats kernelTaps(const Floats& kernel)
{
    // The kernel is packed four floats per tap, and only the first two floats (x, y) are kept. The
    // i + 1 bound drops a trailing group too short to hold both. A 32-float read gives 8 taps,
    // which is 16 values, the length of directTaps.
    Floats taps;
    for (size_t i = 0; i + 1 < kernel.size(); i += 4) {
        taps.push_back(kernel[i]);
        taps.push_back(kernel[i + 1]);
    }
    return taps;
}

} // namespace

TEST_F(SRDiffusionSkinGL, KernelsFollowTheirBlurs)
{
    // The direct-light taps alternate between the x and y axes with magnitudes growing by 0.1875.
    // The image-light kernel is expected at exactly twice these offsets.
    const Floats directTaps = {0.1875f, 0, 0, 0.375f, -0.5625f, 0, 0, -0.75f, 0.9375f, 0, 0, 1.125f, -1.3125f, 0, 0, -1.5f};
    Floats doubled = directTaps;
    for (float& value : doubled)
        value *= 2.0f;
    MaterialResource material;
    material.fromString(("@Sub SRDiffusion = SRDiffusionSkin\n    Occlusion Blur = 1\n@End\n" + sMergeBlock).c_str());
    vesk::Light light;
    SceneRenderState state{};
    state.mLight = &light;
    expectNear(kernelTaps(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uKernel", 32, 4)), directTaps,
               "direct");
    expectNear(kernelTaps(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uKernel", 32, 4)), doubled, "image");
}

TEST_F(SRDiffusionSkinGL, TranslucencyFuzzAndScatterPerPass)
{
    const struct {
        const char* fields;
        Floats direct, image;
    } cases[] = {
        {"", {0, 0, 0}, {0, 0, 0}},
        {"    Sky Translucency = 0.5\n    Translucency Map = bumps.tga\n", {1, 0, 0}, {0.5f, 0, 0}},
        {"    Translucency = 0.5\n    Translucency Color = 0 1 0\n", {0, 0.5f, 0}, {0, 0.5f, 0}},
    };
    // With no fields, translucency is black in both passes. Sky Translucency 0.5 with a map gives
    // red 1 in the direct pass and 0.5 in the image pass. Translucency 0.5 with colour 0 1 0 gives
    // (0, 0.5, 0) in both passes.
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(("@Sub SRDiffusion = SRDiffusionSkin\n" + std::string(c.fields) + "@End\n" + sMergeBlock).c_str());
        vesk::Light light;
        SceneRenderState state{};
        state.mLight = &light;
        expectNear(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uTranslucencyColor", 3), c.direct, c.fields);
        expectNear(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uTranslucencyColor", 3), c.image, c.fields);
        // No fuzz by default on skin.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uFresnelColor", 3), (Floats{0, 0, 0}));
        // The subdermis scatter depends only on the pass and not on the case: 0.5 in the direct
        // pass and 1 in the image pass.
        EXPECT_EQ(bindAndRead(material, vesk::PASS_DIRECT_LIGHT, state, "uSubdermisScatter", 1), Floats{0.5f});
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uSubdermisScatter", 1), Floats{1});
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uSubdermisColor", 3),
                  (Floats{1, 0.55f, 0.45f}));
    }
}

TEST_F(SRDiffusionSkinGL, MeshScaleAndNoiseTiling)
{
    MaterialResource material;
    material.fromString(("@Sub SRDiffusion = SRDiffusionSkin\n@End\n" + sMergeBlock).c_str());
    vesk::SceneRenderOptions options;
    options.mView.mWidth = 256;
    options.mView.mHeight = 128;
    SceneRenderState state{};
    state.mObjectBounds.max[2] = 4.0f;
    // Only max z is set to 4, and for these bounds the image pass reads a mesh scale of 0.2.
    expectNear(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uMeshScale", 1), {0.2f}, "mesh scale");
    // Without options the tiling stays unset.
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uNoiseScaleBias", 4), (Floats{0, 0, 0, 0}));
    state.mOptions = &options;
    // The rotation noise is 64 x 64.
    EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, "uNoiseScaleBias", 4), (Floats{4, 2, 0, 0}));
    EXPECT_NE(boundTexture(material, vesk::PASS_IMAGE_LIGHT, "tNoise"), 0u);
}
