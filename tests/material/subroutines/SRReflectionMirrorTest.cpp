/*
 * Checks the mirror reflection subroutine and the snippet plans of the reflection slots. It covers
 * which shader snippets each pass collects for a class in the primary or secondary slot, the
 * secondary slot's extra uniforms, and the screen-space tracing pass against a synthetic floor.
 * snippets plans all passes and lists their snippet names with defines, makeTexture and floorDepth
 * build the depth inputs, and rgbaAt and contains read the results. The tracing test renders one
 * sphere into a two-target float frame buffer and inspects the hit and mask pictures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "material/MaterialGL.h"
#include "material/ReflectionTexts.h"
#include "corvane/material/frame/FrameBackingTargets.h"
#include "corvane/platform/core/matrix.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"
#include "support/Picture.h"
#include "toolsupport/MeshSphere.h"

using vesk::MaterialResource;
using vesk::SceneRenderState;
using Floats = std::vector<float>;

namespace {

class SRReflectionMirrorGL : public corvane_test::MaterialGL
{
};

// The snippet names of a pass in the order of the stage text, with " +"
// for each entry define.
std::vector<std::string> snippets(MaterialResource& material, vesk::MaterialPass pass)
{
    // planPasses fills one plan per pass and only the requested one is read. Inserting at the
    // front reverses the plan's subroutine list.
    MaterialResource::PassPlan plans[vesk::PASS_COUNT];
    material.planPasses(0, false, plans);
    std::vector<std::string> names;
    for (const auto& entry : plans[pass].desc.subroutines) {
        std::string name = entry.name;
        for (const auto& define : entry.defines)
            name += " +" + define.name;
        names.insert(names.begin(), name);
    }
    return names;
}

// Width and height of the floor depth texture and of both render targets.
constexpr int sSize = 64;

// A point-sampled float texture of the given data.
void makeTexture(cpr::Texture& texture, int size, uint8_t format, const std::vector<float>& data)
{
    cpr::TextureDesc desc;
    desc.width = desc.height = uint16_t(size);
    desc.format = format;
    // Point sampling and clamping keep each depth texel exact, with no blending between neighbours
    // or across the edges.
    desc.sampler.minifyFilter = desc.sampler.magnifyFilter = cpr::FILTER_POINT;
    desc.sampler.wrap[0] = desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    ASSERT_TRUE(texture.create(desc, data.data()));
}

// The linear depth a camera at the origin looking down -z with a 60 degree
// field of view sees of a floor 1.2 below it; far where it sees none.
std::vector<float> floorDepth()
{
    // Half of the 60 degree field of view: the tangent of 30 degrees is about 0.577.
    const float tangent = std::tan(30.0f * 3.14159265f / 180.0f);
    std::vector<float> depth;
    for (int y = 0; y < sSize; ++y) {
        for (int x = 0; x < sSize; ++x) {
            // This is the vertical view slope of row y, negative below the middle. For row 0, (0.5
            // / 32 - 1) × 0.577 ≈ -0.568, so the floor lies at depth 1.2 / 0.568 ≈ 2.11. Rows 32
            // and up have a slope of zero or more and get 1e6.
            const float down = ((y + 0.5f) / (sSize / 2) - 1.0f) * tangent;
            depth.push_back(down < 0.0f ? -1.2f / down : 1e6f);
        }
    }
    return depth;
}

// RGBA of a pixel of a picture.
std::vector<float> rgbaAt(const corvane_test::Picture& picture, int x, int y)
{
    // Takes four floats from the pixel onward, so the picture must hold RGBA for each pixel.
    return std::vector<float>(picture.at(x, y), picture.at(x, y) + 4);
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST_F(SRReflectionMirrorGL, TheSecondarySlotHasMoreFieldsNoTracingAndItsOwnNames)
{
    MaterialResource material;
    material.fromString(corvane_test::defaultWith("@Sub SRReflection = SRReflectionMirror\n    Horizon Occlusion = 2\n"
                                                  "@End\n@Sub SRReflection2 = SRReflectionMirror\n"
                                                  "    Horizon Occlusion = 3\n    Secondary Intensity = 0.5\n@End\n")
                            .c_str());
    // The primary slot exposes one field and the secondary five, Secondary Intensity among them.
    EXPECT_EQ(material.getSubroutine(vesk::SLOT_REFLECTION)->getFieldCount(), 1u);
    EXPECT_EQ(material.getSubroutine(vesk::SLOT_REFLECTION2)->getFieldCount(), 5u);
    const auto traced = snippets(material, vesk::PASS_REFLECTION);
    // Two mirror slots still trace only once.
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "reflection/reflectionMirror"), 1);
    const auto image = snippets(material, vesk::PASS_IMAGE_LIGHT);
    EXPECT_TRUE(contains(image, "reflection/imageMirror"));
    EXPECT_TRUE(contains(image, "reflection/imageMirror +SPECULAR_SECONDARY"));

    SceneRenderState state{};
    state.mSkyLight = new corvane_test::SkyWithoutImages();
    // Each horizon fade follows its own slot's field (2 and 3), and Secondary Intensity 0.5 is
    // spread over three colour channels.
    const struct {
        const char* name;
        Floats value;
    } cases[] = {
        {"uMirrorHorizonFade", {2}},
        {"uMirrorSecondaryHorizonFade", {3}},
        {"uMirrorBrightness", {2}},
        {"uMirrorSecondaryBrightness", {2}},
        {"uMirrorSecondaryIntensity", {0.5f, 0.5f, 0.5f}},
    };
    // A sky without images has no reflection cube: nothing is bound and
    // nothing is read through it.
    for (const auto& c : cases)
        EXPECT_EQ(bindAndRead(material, vesk::PASS_IMAGE_LIGHT, state, c.name, c.value.size()), c.value) << c.name;
}

TEST_F(SRReflectionMirrorGL, BlinnPhongInBothSlotsCompilesItsSnippetTwice)
{
    const struct {
        const char* className;
        std::string image, direct;
        const char* samples;
    } cases[] = {
        {"SRReflectionBlinnPhong", "reflection/imagePhong", "reflection/directPhong", "SPECULAR_IMPORTANCE_SAMPLES"},
        {"SRReflectionAnisotropic", "reflection/imageAnisotropic", "reflection/directAnisotropic",
         "ANISO_IMPORTANCE_SAMPLES"},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        material.fromString(corvane_test::defaultWith("@Sub SRReflection = " + std::string(c.className) +
                                                      "\n@End\n@Sub SRReflection2 = " + c.className + "\n@End\n")
                                .c_str());
        const std::string samples = std::string(" +") + c.samples;
        const auto image = snippets(material, vesk::PASS_IMAGE_LIGHT);
        // The two slots' image snippets must be neighbours, with the secondary one right after the
        // primary.
        const auto first = std::find(image.begin(), image.end(), c.image + samples);
        ASSERT_NE(first, image.end()) << c.className;
        EXPECT_EQ(*(first + 1), c.image + samples + " +SPECULAR_SECONDARY");
        const auto direct = snippets(material, vesk::PASS_DIRECT_LIGHT);
        EXPECT_TRUE(contains(direct, c.direct));
        EXPECT_TRUE(contains(direct, c.direct + " +SPECULAR_SECONDARY"));
        const auto traced = snippets(material, vesk::PASS_REFLECTION);
        // Both classes share the Phong tracing snippet, which appears once for the two slots.
        EXPECT_EQ(std::count(traced.begin(), traced.end(), "reflection/reflectionPhong"), 1) << c.className;
        // Passes 0 to 5 all get shaders.
        EXPECT_EQ(passesWithShaders(material), (std::vector<int>{0, 1, 2, 3, 4, 5})) << c.className;
    }
}

TEST_F(SRReflectionMirrorGL, TracingFindsTheFloorBelowAndTheSkyAbove)
{
    MaterialResource material;
    material.fromString(corvane_test::defaultWith("@Sub SRReflection = SRReflectionMirror\n@End\n").c_str());
    vesk::MeshSphere sphere;
    ASSERT_TRUE(sphere.make(material.getInputSignature()));
    cpr::Texture depth, reduced;
    makeTexture(depth, sSize, cpr::PIXEL_FORMAT_RF32, floorDepth());
    // Nearest depth 0 everywhere: no tile is skipped.
    makeTexture(reduced, 16, cpr::PIXEL_FORMAT_RGF32, std::vector<float>(16 * 16 * 2, 0.0f));
    vesk::FrameBackingTargets targets;
    targets.mSceneColorTexture = &depth;
    // The same depth texture is also given as the scene colour, so one texture feeds both inputs.
    targets.mLinearDepthTexture = &depth;
    targets.mReducedDepthTexture = &reduced;

    cpr::RenderBufferDesc color;
    color.width = color.height = sSize;
    color.format = cpr::PIXEL_FORMAT_RGBAF32;
    cpr::RenderBuffer hits, mask;
    ASSERT_TRUE(hits.create(color));
    ASSERT_TRUE(mask.create(color));
    cpr::FrameBufferDesc frameDesc;
    // Colour 0 receives the hits and colour 1 the mask. Both are cleared to zero so pixels the
    // sphere misses read 0.
    frameDesc.slots[cpr::FRAME_BUFFER_COLOR0].renderBuffer = &hits;
    frameDesc.slots[cpr::FRAME_BUFFER_COLOR1].renderBuffer = &mask;
    cpr::FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(frameDesc));
    cpr::Render::setFrameBuffer(&frameBuffer);
    cpr::Render::setViewRect(cpr::Rect{0, 0, sSize, sSize});
    cpr::Render::setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR);

    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::push();
    // A 60 degree field, aspect 1, near 0.1 and far 100, matching the camera floorDepth assumes.
    cpr::Mat::loadPerspective(60.0f, 1.0f, 0.1f, 100.0f, 0.0f);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    vesk::matrix model;
    // Element 14 carries the z translation, placing the sphere 4 units down -z in front of the
    // camera.
    model[14] = -4.0f;
    cpr::Mat::load(model.m);
    SceneRenderState state{};
    state.mFrameBacking = &targets;
    // Only the frame backing is set; it gives the reflection pass its depth, reduced depth and
    // scene colour textures.
    ASSERT_TRUE(material.bind(vesk::PASS_REFLECTION, state));
    sphere.draw();
    material.unbind(vesk::PASS_REFLECTION);
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::pop();

    // Up the sphere's middle column (rows 19 to 45): near its bottom the
    // reflected view meets the floor, lower on the screen, and the mask holds
    // 1 - the reflection's share there, grey for the default's grey
    // reflectivity of a fifth at least; from the middle up it sees the sky,
    // mask 1.
    const corvane_test::Picture hitPicture = corvane_test::Picture::read(frameBuffer, cpr::FRAME_BUFFER_COLOR0);
    const corvane_test::Picture maskPicture = corvane_test::Picture::read(frameBuffer, cpr::FRAME_BUFFER_COLOR1);
    int found = 0;
    // Rows 19 to 31 of the middle column; rows whose mask is 1 saw no floor and are skipped.
    for (int y = 19; y < sSize / 2; ++y) {
        const std::vector<float> mask = rgbaAt(maskPicture, sSize / 2, y);
        if (mask[0] >= 1.0f)
            continue;
        ++found;
        EXPECT_LE(mask[0], 0.8f + 1e-5f) << y;
        EXPECT_EQ(mask, (std::vector<float>{mask[0], mask[0], mask[0], 1})) << y;
        const std::vector<float> hit = rgbaAt(hitPicture, sSize / 2, y);
        // The hit reads as screen coordinates: red is near 0.5 on the middle column, and green
        // times 64 is a row below the current one.
        EXPECT_NEAR(hit[0], 0.5f, 0.05f) << y;
        EXPECT_LT(hit[1] * sSize, float(y)) << y;
    }
    // At least two rows must reach the floor, so a trace that finds nothing fails here.
    EXPECT_GE(found, 2);
    for (int y = sSize / 2; y < sSize / 2 + 14; ++y)
        EXPECT_EQ(rgbaAt(maskPicture, sSize / 2, y), (std::vector<float>{1, 1, 1, 1})) << y;
    // A corner pixel off the sphere keeps the clear colour.
    EXPECT_EQ(rgbaAt(maskPicture, 2, 2), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
