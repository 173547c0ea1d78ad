/*
 * Checks that the vertex albedo subroutine passes its three flags and its colour to the
 * image-light pass as uniforms. Each case adds different flag lines to the same text, then binds
 * and reads back both uniforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material/MaterialGL.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRAlbedoVertexGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(SRAlbedoVertexGL, FlagsGoOutAsColourAlphaSRGB)
{
    // The flags are read back in the order vertex colour, vertex alpha, sRGB. Left unset, they
    // read {1, 0, 0}, so vertex colour is on by default.
    const struct {
        const char* fields;
        Floats flags;
    } cases[] = {
        {"", {1, 0, 0}},
        {"    sRGB Color = 1\n", {1, 0, 1}},
        {"    Vertex Color = 0\n    Vertex Alpha = 1\n", {0, 1, 0}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(("@Sub SRAlbedo = SRAlbedoVertex\n    Color = 0.5 0.25 1\n" + std::string(c.fields) +
                             "@End\n@Sub SRDiffusion = SRDiffusionUnlit\n@End\n@Sub SRMerge = SRMerge\n@End\n")
                                .c_str());
        // Only the image-light pass is checked, and the loop leaves room for more passes.
        for (vesk::MaterialPass pass : {vesk::PASS_IMAGE_LIGHT}) {
            const SceneRenderState state{};
            EXPECT_EQ(bindAndRead(material, pass, state, "uAlbedoVertexColor", 3), c.flags) << c.fields << pass;
            // The flags never alter the colour, so 0.5 0.25 1 reads back unchanged in every case.
            EXPECT_EQ(bindAndRead(material, pass, state, "uAlbedoMapColor", 3), (Floats{0.5f, 0.25f, 1}));
        }
    }
}
