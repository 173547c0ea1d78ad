/*
 * Exercises MaterialResource on a GL test fixture. It covers reading material text, planning which
 * passes get shaders, building and sharing compiled shaders, and binding per-pass uniforms from a
 * SceneRenderState. It also covers creating named, cached materials from text, Valve files and
 * Substance archives. Most tests read or build a material, then check the pass plan, the shader
 * held for each pass, or the uniform values read back from that shader after bind. Two small
 * subroutines, Wishes and ViewProbe, are set into the extra slot to steer the requested passes and
 * topology, or to force a view-vector snippet into every pass.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "corvane/material/frame/BrightnessBound.h"
#include "corvane/material/frame/Light.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/subroutines/SRAlbedoMap.h"
#include "corvane/material/subroutines/SRExtraSubstance.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/platform/core/StringParse.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/matrix.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "material/MaterialGL.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"
#include "support/LogRecorder.h"
#include "support/SubstanceArchives.h"
#include "support/TempFolder.h"
#include "support/UniformReadBack.h"

using vesk::MaterialPass;
using vesk::MaterialResource;
using vesk::MaterialSubroutine;
using vesk::SceneRenderState;
using vesk::SmartReference;
using Floats = std::vector<float>;

namespace {

// A minimal lit material with albedo map, Lambertian diffusion and merge blocks; with no extra
// passes it builds shaders for passes 0, 1, 2, 4 and 5, as the first test checks.
const char sLambertian[] = "@Sub SRAlbedo = SRAlbedoMap\n@End\n"
                           "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n"
                           "@Sub SRMerge = SRMerge\n@End\n";

// A subroutine whose wishes a test sets.
class Wishes : public MaterialSubroutine
{
public:
    // The pass arguments are bitmasks indexed by pass number and go straight into the base class's
    // fields; the int16_t casts keep only 16 bits, so masks and topology must fit. For example,
    // ignored = 0x21 sets bits 0 and 5.
    Wishes(MaterialResource& material, int desired, int ignored, int topology)
        : MaterialSubroutine(Init{&material, vesk::SLOT_EXTRA})
    {
        mDesiredPasses = int16_t(desired);
        mIgnoredPasses = int16_t(ignored);
        mDesiredTopology = int16_t(topology);
    }
};

// Adds a snippet that uses the view vector in every pass.
class ViewProbe : public MaterialSubroutine
{
public:
    // Like Wishes, it sits in SLOT_EXTRA, so setSubroutine on that slot puts it in place of
    // whatever the material held there.
    explicit ViewProbe(MaterialResource& material) : MaterialSubroutine(Init{&material, vesk::SLOT_EXTRA}) {}

    // The pass argument is unnamed and unused, so every pass the material builds gets the same
    // snippet.
    void build(MaterialPass, vesk::ShaderResourceDesc& desc) override
    {
        // Snippet names are relative to the material shader folder.
        addSnippet(desc, "../../../tests/material/shaders/viewProbe");
    }
};

// Only getType is overridden; the tests then set the sky's light matrix, brightness and diffuse
// encoding fields directly.
class SkyForTest : public vesk::SkyLight
{
public:
    uint32_t getType() const override { return vesk::fourCC("SKYB"); }
};

// Names the fixture the TEST_F cases run on; it adds nothing to corvane_test::MaterialGL.
class MaterialResourceGL : public corvane_test::MaterialGL
{
};

} // namespace

TEST_F(MaterialResourceGL, BuildsTheRequestedPasses)
{
    // Each case gives material text, a mask of extra passes passed to build, and the pass indexes
    // expected to end up with shaders, in ascending order.
    const struct {
        const char* text;
        int extraPasses;
        std::vector<int> passes;
    } cases[] = {
        // Merge asks for 0, 4, 5 and Lambertian for 1, 2.
        {sLambertian, 0, {0, 1, 2, 4, 5}},
        {sLambertian, 1 << vesk::PASS_EXPORT, {0, 1, 2, 4, 5, 6}},
        {"@Sub SRDiffusion = SRDiffusionUnlit\n@End\n@Sub SRAlbedo = SRAlbedoMap\n@End\n", 0, {1}},
        {"@Sub SRAlbedo = SRAlbedoMap\n@End\n", 0, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        MaterialResource material;
        ASSERT_TRUE(material.read(c.text));
        material.build(c.extraPasses);
        EXPECT_EQ(passesWithShaders(material), c.passes) << c.text;
        // The topology stays 1 in every case, even when no shader is built.
        EXPECT_EQ(material.getTopology(), 1);
        cpr::Shader* signature = material.getInputSignature();
        // The input signature is the shader of the first listed pass; for the first case that is
        // pass 0's shader, and it is null when the list is empty.
        EXPECT_EQ(signature, c.passes.empty() ? nullptr : &shaderOf(material, MaterialPass(c.passes[0])));
        // Every built shader is held to at most 16 samplers.
        for (int pass : c.passes)
            EXPECT_LE(samplerCount(shaderOf(material, MaterialPass(pass))), 16) << pass;
    }
}

TEST_F(MaterialResourceGL, ThePlanPutsSnippetsInSlotOrderAndHonoursIgnoredPasses)
{
    MaterialResource material;
    material.read(sLambertian);
    // Ignoring the prepass and shadow maps keeps the whole material out of them.
    material.setSubroutine(vesk::SLOT_EXTRA, new Wishes(material, 0, 0x21, 0));
    // planPasses fills one PassPlan per pass. Its result is 1 here and 2 in the next test once
    // patch topology is asked for with tessellation on.
    MaterialResource::PassPlan plans[vesk::PASS_COUNT];
    EXPECT_EQ(material.planPasses(0, true, plans), 1);
    // With bits 0 and 5 ignored, only 1, 2 and 4 remain of Lambertian's passes 0, 1, 2, 4 and 5;
    // passes 3 and 6 were never asked for.
    const bool drawn[vesk::PASS_COUNT] = {false, true, true, false, true, false, false};
    for (int pass = 0; pass < vesk::PASS_COUNT; ++pass)
        EXPECT_EQ(plans[pass].drawn, drawn[pass]) << pass;
    // Collected backwards; the shader resource turns them round.
    std::vector<std::string> names;
    // Merge comes first and albedo last, the reverse of slot order.
    for (const auto& subroutine : plans[vesk::PASS_IMAGE_LIGHT].desc.subroutines)
        names.push_back(subroutine.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"merge/imageLightMerge", "diffusion/imageLambertian", "albedo/albedoMap"}));
    // Stage 0 holds the vertex shader and stage 4 the fragment shader; stage 1 stays null when no
    // patches are drawn.
    EXPECT_STREQ(plans[1].paths[0], "data/shader/mat/mat.vert");
    EXPECT_STREQ(plans[1].paths[4], "data/shader/mat/mat.frag");
    EXPECT_EQ(plans[1].paths[1], nullptr);
}

TEST_F(MaterialResourceGL, PatchesNeedTessellationShaders)
{
    MaterialResource material;
    material.read(sLambertian);
    // Asks for the export pass as well, with topology 2, which makes the material draw patches.
    material.setSubroutine(vesk::SLOT_EXTRA, new Wishes(material, 1 << vesk::PASS_EXPORT, 0, 2));
    for (bool tessellation : {false, true}) {
        MaterialResource::PassPlan plans[vesk::PASS_COUNT];
        EXPECT_EQ(material.planPasses(0, tessellation, plans), tessellation ? 2 : 1);
        // Pass 1 gets stages 1 and 2 and a trailing VESK_TESSELLATION define only when
        // tessellation is on; the export pass never gets them.
        for (int pass : {1, 6}) {
            const bool patches = tessellation && pass != vesk::PASS_EXPORT;
            EXPECT_EQ(plans[pass].paths[1] != nullptr, patches) << pass;
            EXPECT_EQ(plans[pass].paths[2] != nullptr, patches) << pass;
            const auto& defines = plans[pass].desc.defines;
            EXPECT_EQ(!defines.empty() && defines.back().name == "VESK_TESSELLATION", patches) << pass;
        }
    }
}

TEST_F(MaterialResourceGL, EqualMaterialsShareShadersAndEachBindsItsOwnValues)
{
    MaterialResource red, green;
    // The two materials differ only in their albedo colour, so any difference in the shader would
    // have to come from uniform values alone.
    red.fromString("@Sub SRAlbedo = SRAlbedoMap\n    Color = 1 0 0\n@End\n@Sub SRMerge = SRMerge\n@End\n");
    green.fromString("@Sub SRAlbedo = SRAlbedoMap\n    Color = 0 1 0\n@End\n@Sub SRMerge = SRMerge\n@End\n");
    // fromString already leaves the wireframe pass built without a separate build call.
    ASSERT_TRUE(red.usesPass(vesk::PASS_WIREFRAME));
    // Equal shader pointers show that shaders are shared by material structure, not by
    // per-material values.
    EXPECT_EQ(red.getShader(vesk::PASS_WIREFRAME), green.getShader(vesk::PASS_WIREFRAME));
    const SceneRenderState state{};
    // The prepass keeps the albedo out of its outputs; the export pass uses it.
    red.build(1 << vesk::PASS_EXPORT);
    green.build(1 << vesk::PASS_EXPORT);
    cpr::Shader& exported = shaderOf(red, vesk::PASS_EXPORT);
    EXPECT_EQ(&exported, &shaderOf(green, vesk::PASS_EXPORT));
    // Green is bound first and red second on the same shared shader. Each readback matches the
    // material bound last, so each bind has to upload its own values.
    ASSERT_TRUE(green.bind(vesk::PASS_EXPORT, state));
    EXPECT_EQ(corvane_test::readUniform(exported, "uAlbedoMapColor", 3), (Floats{0, 1, 0}));
    ASSERT_TRUE(red.bind(vesk::PASS_EXPORT, state));
    EXPECT_EQ(corvane_test::readUniform(exported, "uAlbedoMapColor", 3), (Floats{1, 0, 0}));
}

TEST_F(MaterialResourceGL, BindWithoutAShaderCallsNothing)
{
    MaterialResource material;
    material.fromString(sLambertian);
    const SceneRenderState state{};
    // These are passes the Lambertian material holds no shader for, plus pass 9, beyond the
    // indexes 0 to 6 used elsewhere.
    for (MaterialPass pass : {vesk::PASS_REFLECTION, vesk::PASS_EXPORT, MaterialPass(9)}) {
        bool bound = true;
        // bound starts true so that the check proves bind wrote false. The recorder must see no GL
        // call at all.
        EXPECT_TRUE(corvane_test::GLCallRecorder::during([&] { bound = material.bind(pass, state); }).empty());
        EXPECT_FALSE(bound);
        // unbind is called on the same unbuilt or unknown passes and must return quietly.
        material.unbind(pass);
    }
}

TEST_F(MaterialResourceGL, MergeSetsTheCameraOfEachPassAndTheScreenMapping)
{
    MaterialResource material;
    material.read(sLambertian);
    material.setSubroutine(vesk::SLOT_EXTRA, new ViewProbe(material));
    material.build(0);
    // The camera at (1, 2, 3): the view matrix moves the world the other way.
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    vesk::matrix view;
    // The comma operator sets all three translation elements (12 to 14), the same layout the light
    // position test uses for mWorldMatrix.
    view[12] = -1.0f, view[13] = -2.0f, view[14] = -3.0f;
    cpr::Mat::load(view.m);
    // The rect reads as x 8, y 4, width 64, height 32. With the expected scale and bias, pixel x
    // 40 maps to (40 - 8) / 64 = 0.5.
    cpr::Render::setViewRect(cpr::Rect{8, 4, 64, 32});
    SceneRenderState state{};
    state.mSkyLight = new SkyForTest();
    // Sky space: the world turned half round about Y.
    state.mSkyLight->mLightMatrix.setRotation(180.0f, 1);
    const struct {
        MaterialPass pass;
        Floats camera;
    } cases[] = {
        {vesk::PASS_DEPTH_NORMAL, {0, 0, 0}},
        {vesk::PASS_IMAGE_LIGHT, {-1, 2, -3}},
        {vesk::PASS_DIRECT_LIGHT, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(material.bind(c.pass, state));
        cpr::Shader& shader = shaderOf(material, c.pass);
        const Floats camera = corvane_test::readUniform(shader, "uLightSpaceCameraPosition", 3);
        // Asserting the size first keeps the per-axis indexing below in bounds.
        ASSERT_EQ(camera.size(), 3u) << c.pass;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(camera[axis], c.camera[axis], 1e-5f) << c.pass;
        // The viewport's corner is subtracted before scaling (the prepass
        // reads no screen-space input).
        if (c.pass != vesk::PASS_DEPTH_NORMAL) {
            EXPECT_EQ(corvane_test::readUniform(shader, "uScreenTexCoordScaleBias", 4),
                      (Floats{1.0f / 64, 1.0f / 32, -8, -4}))
                << c.pass;
        }
    }
}

TEST_F(MaterialResourceGL, MergeHandsOnWireColourAndShadowMask)
{
    MaterialResource material;
    material.fromString(sLambertian);
    SceneRenderState state{};
    const float wire[4] = {0.25f, 0.5f, 0.75f, 0.33f};
    // All four wire components, alpha included, must come back unchanged from the wireframe pass.
    std::copy(wire, wire + 4, state.mWireColor);
    ASSERT_TRUE(material.bind(vesk::PASS_WIREFRAME, state));
    EXPECT_EQ(corvane_test::readUniform(shaderOf(material, vesk::PASS_WIREFRAME), "uWireframeColor", 4),
              Floats(wire, wire + 4));
}

TEST_F(MaterialResourceGL, LambertianSetsLightAndSkyValues)
{
    MaterialResource material;
    material.fromString(sLambertian);
    vesk::Light light;
    // A translation of (1, 2, 3) comes back as position (1, 2, 3, 1), with w of 1.
    light.mWorldMatrix[12] = 1.0f;
    light.mWorldMatrix[13] = 2.0f;
    light.mWorldMatrix[14] = 3.0f;
    SceneRenderState state{};
    state.mLight = &light;
    ASSERT_TRUE(material.bind(vesk::PASS_DIRECT_LIGHT, state));
    cpr::Shader& direct = shaderOf(material, vesk::PASS_DIRECT_LIGHT);
    for (float value : corvane_test::readUniform(direct, "uLambert", 3))
        EXPECT_NEAR(value, 0.6366198f, 1e-6f);
    EXPECT_EQ(corvane_test::readUniform(direct, "uDirectLightPosition", 4), (Floats{1, 2, 3, 1}));
    // A colour past the brightness bound lights as the bound does.
    light.mColor[1] = 1e38f;
    ASSERT_TRUE(material.bind(vesk::PASS_DIRECT_LIGHT, state));
    const Floats lambert = corvane_test::readUniform(direct, "uLambert", 3);
    ASSERT_EQ(lambert.size(), 3u);
    EXPECT_NEAR(lambert[0], 0.6366198f, 1e-6f);
    EXPECT_NEAR(lambert[1], vesk::BrightnessBound::sMaximum * 0.31830987f, 1e-4f);

    state.mSkyLight = new SkyForTest();
    state.mSkyLight->mBrightness = 2.0f;
    // Fills all 9 coefficients in all 4 channels with k + 1, so each row's expected value is easy
    // to trace.
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 4; ++c)
            state.mSkyLight->mDiffuseEncoding.mCoefficients[k][c] = float(k + 1);
    ASSERT_TRUE(material.bind(vesk::PASS_IMAGE_LIGHT, state));
    const Floats sphere =
        corvane_test::readUniform(shaderOf(material, vesk::PASS_IMAGE_LIGHT), "uDiffuseLightSphere", 36, 4);
    ASSERT_EQ(sphere.size(), 36u);
    for (int k = 0; k < 9; ++k) {
        // For row k, channels 0 and 2 are the constant times (k + 1) times the brightness of 2,
        // and channel 3 is the same without the brightness. For k = 0 that is constant 0 times 2
        // and constant 0 times 1. Channel 1 is not checked.
        const float expected = vesk::SphereEncoding::sEquationConstants[k] * float(k + 1);
        EXPECT_NEAR(sphere[k * 4 + 0], expected * 2.0f, 1e-5f) << k;
        EXPECT_NEAR(sphere[k * 4 + 2], expected * 2.0f, 1e-5f) << k;
        EXPECT_NEAR(sphere[k * 4 + 3], expected, 1e-5f) << k;
    }
}

TEST_F(MaterialResourceGL, PassesWithoutTheirLightOrSkyStillBind)
{
    MaterialResource material;
    material.fromString(sLambertian);
    // The state has neither light nor sky, and binding must still succeed for both lit passes.
    const SceneRenderState state{};
    for (MaterialPass pass : {vesk::PASS_IMAGE_LIGHT, vesk::PASS_DIRECT_LIGHT})
        EXPECT_TRUE(material.bind(pass, state));
}

TEST_F(MaterialResourceGL, CreateCachesByNameAndDefaultsToTheDefaultMaterial)
{
    const SmartReference<MaterialResource> shared = MaterialResource::create(nullptr, nullptr);
    ASSERT_TRUE(shared);
    // With a null name the text is ignored, so a different text still returns the shared default
    // material.
    EXPECT_EQ(MaterialResource::create(nullptr, "@Sub SRMerge = SRMerge\n@End\n"), shared);
    EXPECT_EQ(vesk::Resource::findKey(shared.get()), std::string("Default"));
    // The seven blocks with every default value.
    EXPECT_EQ(shared->toString(), "@Sub SRSurface = SRSurfaceNormalMap\n    Normal Map = nil\n    Scale & Bias = 1\n"
                                  "    Flip X = 0\n    Flip Y = 0\n    Flip Z = 0\n    Object Space = 0\n@End\n\n"
                                  "@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n    Gloss Map = nil\n    Channel = 0\n"
                                  "    Gloss = 0.7\n    Horizon Smoothing = 0.5\n    Invert = 0\n@End\n\n"
                                  "@Sub SRAlbedo = SRAlbedoMap\n    Albedo Map = nil\n    Color = 1 1 1\n@End\n\n"
                                  "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n\n"
                                  "@Sub SRReflectivity = SRReflectivitySpecularMap\n    Specular Map = nil\n"
                                  "    Intensity = 0.2\n    Color = 1 1 1\n    Fresnel = 1\n    Fresnel Color = 1 1 1\n"
                                  "    Conserve Energy = 1\n@End\n\n"
                                  "@Sub SRReflection = SRReflectionBlinnPhong\n    Horizon Occlusion = 1\n@End\n\n"
                                  "@Sub SRMerge = SRMerge\n@End\n\n");
    // The default material builds passes 0 to 5 but not the export pass.
    EXPECT_EQ(passesWithShaders(*shared), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(shared->getTopology(), 1);
    const SmartReference<MaterialResource> named = MaterialResource::create("Red", sLambertian);
    EXPECT_NE(named, shared);
    // A second create under a cached name returns the cached material, here even with empty text.
    EXPECT_EQ(MaterialResource::create("Red", ""), named);
    EXPECT_EQ(named->getType(), vesk::fourCC("MATL"));
}

TEST_F(MaterialResourceGL, EveryClassCompilesInEveryPassItTakesPartIn)
{
    const struct {
        const char* slot;
        const char* className;
    } classes[] = {
        {"SRSubdivision", "SRSubdivisionFlat"},          {"SRSubdivision", "SRSubdivisionPN"},
        {"SRDisplacement", "SRDisplacementHeight"},      {"SRDisplacement", "SRDisplacementVector"},
        {"SRSurface", "SRSurfaceNormalMap"},             {"SRSurface", "SRSurfaceParallaxMap"},
        {"SRSurface", "SRSurfaceDetailNormalMap"},       {"SRMicrosurface", "SRMicrosurfaceGlossMap"},
        {"SRAlbedo", "SRAlbedoVertex"},                  {"SRDiffusion", "SRDiffusionMicrofiber"},
        {"SRDiffusion", "SRDiffusionSkin"},              {"SRReflectivity", "SRReflectivitySpecularMap"},
        {"SRReflectivity", "SRReflectivityMetalnessMap"}, {"SRReflectivity", "SRReflectivityIOR"},
        {"SRReflection", "SRReflectionMirror"},          {"SRReflection", "SRReflectionBlinnPhong"},
        {"SRReflection", "SRReflectionAnisotropic"},     {"SRReflection2", "SRReflectionMirror"},
        {"SRReflection2", "SRReflectionBlinnPhong"},     {"SRReflection2", "SRReflectionAnisotropic"},
        {"SRReflection2", "SRReflectionNewtonsRings"},     {"SROcclusion", "SROcclusionMap"},
        {"SREmissive", "SREmissiveMap"},                 {"SREmissive", "SREmissiveHeat"},
        {"SRTransparency", "SRTransparencyAlphaTest"},   {"SRTransparency", "SRTransparencyDither"},
        {"SRTransparency", "SRTransparencyAdd"},         {"SRAlbedo", "SRAlbedoDota"},
        {"SRDiffusion", "SRDiffusionDota"},              {"SRReflectivity", "SRReflectivityDota"},
    };
    for (const auto& c : classes) {
        // Beside the default material's classes, in place of the one whose
        // slot it takes.
        std::string text = MaterialResource::sDefaultText;
        text += "@Sub " + std::string(c.slot) + " = " + c.className + "\n@End\n";
        MaterialResource material;
        ASSERT_TRUE(material.read(text.c_str()));
        MaterialResource::PassPlan plans[vesk::PASS_COUNT];
        // The plan is made without tessellation; build must then agree with it pass by pass
        // through usesPass.
        material.planPasses(1 << vesk::PASS_EXPORT, false, plans);
        material.build(1 << vesk::PASS_EXPORT);
        for (int pass = 0; pass < vesk::PASS_COUNT; ++pass) {
            ASSERT_EQ(material.usesPass(MaterialPass(pass)), plans[pass].drawn) << c.slot << " " << c.className << pass;
            if (plans[pass].drawn) {
                EXPECT_LE(samplerCount(shaderOf(material, MaterialPass(pass))), 16) << c.className << pass;
            }
        }
    }
}

TEST_F(MaterialResourceGL, AValveFileIsTranslatedAndStoredWithoutReplacingATakenName)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("axe.vmt");
    // The key gives a folder path with backslashes and no extension; the only texture written is
    // axe_normal.tga beside the .vmt.
    std::ofstream(path) << "\"VertexLitGeneric\"\n{\n\t\"$normalmap\" \"models\\heroes\\axe\\axe_normal\"\n}\n";
    const SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
    ASSERT_TRUE(vesk::ImageLoader::writeFile(image, folder.file("axe_normal.tga").c_str()));
    const SmartReference<MaterialResource> first = MaterialResource::createFromValve("Axe", path.c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(vesk::Resource::findKey(first.get()), std::string("Axe"));
    const SmartReference<MaterialSubroutine> surface = first->getSubroutine(vesk::SLOT_SURFACE);
    ASSERT_TRUE(surface);
    EXPECT_STREQ(surface->getClassName(), "SRSurfaceNormalMap");
    vesk::StringParse normal;
    surface->getField("Normal Map")->writeValue(normal);
    // Only the file name is checked, so the imported map must name the .tga found beside the file.
    EXPECT_NE(normal.str().find("axe_normal.tga"), std::string::npos) << normal.str();
    EXPECT_TRUE(first->getSubroutine(vesk::SLOT_MERGE));

    // The taken name keeps its material; the new one is returned uncached.
    const SmartReference<MaterialResource> second = MaterialResource::createFromValve("Axe", path.c_str());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(vesk::Resource::get("Axe", MaterialResource::sType), first.get());
    EXPECT_EQ(vesk::Resource::findKey(second.get()), nullptr);

    // A file that does not exist gives a null result and caches nothing under its name.
    EXPECT_FALSE(MaterialResource::createFromValve("Gone", folder.file("missing.vmt").c_str()));
    EXPECT_EQ(vesk::Resource::get("Gone", MaterialResource::sType), nullptr);
}

// A real Valve material is a few kilobytes; one of more than 16 MB is not
// read at all, as a file that does not open.
TEST_F(MaterialResourceGL, AValveFileOverItsSizeCapIsRefusedUnread)
{
    corvane_test::TempFolder folder;
    const std::string keys = "\"VertexLitGeneric\"\n{\n\t\"$normalmap\" \"axe_normal\"\n}\n";
    // 16 << 20 is 16777216 bytes.
    constexpr int64_t cap = 16 << 20;
    // Exactly the cap is accepted and one byte more is refused; the two sizes use different names
    // so the first entry cannot answer for the second.
    for (const int64_t size : {cap, cap + 1}) {
        const std::string path = folder.file("big.vmt");
        // Spaces pad the file to exactly size bytes; binary mode keeps newline translation from
        // changing the length.
        std::ofstream(path, std::ios::binary) << keys << std::string(size_t(size) - keys.size(), ' ');
        const bool fits = size <= cap;
        const std::string name = fits ? "Fits" : "Over";
        EXPECT_EQ(bool(MaterialResource::createFromValve(name.c_str(), path.c_str())), fits) << size;
        EXPECT_EQ(vesk::Resource::get(name.c_str(), MaterialResource::sType) != nullptr, fits) << size;
    }
}

TEST_F(MaterialResourceGL, ASubstanceMaterialTakesMetalnessWhenTheArchiveHasIt)
{
    corvane_test::TempFolder folder;
    // The same code runs on two archives: the two-graph description gives metalness, and a single
    // plain output gives the specular map.
    const struct
    {
        const char* file;
        std::string description;
        const char* reflectivity;
    } cases[] = {
        {"two graphs.sbsar", corvane_test::sTwoGraphDescription, "SRReflectivityMetalnessMap"},
        {"plain.sbsar", "<package><graph><output identifier='a'/></graph></package>", "SRReflectivitySpecularMap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        ASSERT_TRUE(corvane_test::writeSubstanceArchive(path, c.description));
        // The file name doubles as the cache key, so the material must be findable under it
        // afterwards.
        const SmartReference<MaterialResource> material = MaterialResource::createFromSubstance(c.file, path.c_str());
        ASSERT_TRUE(material);
        EXPECT_EQ(vesk::Resource::get(c.file, MaterialResource::sType), material.get());
        EXPECT_STREQ(material->getSubroutine(vesk::SLOT_REFLECTIVITY)->getClassName(), c.reflectivity);
        EXPECT_STREQ(material->getSubroutine(vesk::SLOT_ALBEDO)->getClassName(), "SRAlbedoMap");
        // The extra slot is cast to SRExtraSubstance, and the substance it holds must carry the
        // archive's path.
        const auto& extra = static_cast<const vesk::SRExtraSubstance&>(*material->getSubroutine(vesk::SLOT_EXTRA));
        ASSERT_TRUE(extra.getSubstance());
        EXPECT_EQ(extra.getSubstance()->getPath(), path);
    }
}

TEST_F(MaterialResourceGL, ASubstanceMaterialNeedsAnArchiveThatOpens)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("broken.sbsar");
    // The text is not an archive, so opening it must fail just as a missing file does.
    std::ofstream(path) << "not an archive";
    corvane_test::LogRecorder log;
    EXPECT_FALSE(MaterialResource::createFromSubstance("Broken", path.c_str()));
    EXPECT_FALSE(MaterialResource::createFromSubstance("Missing", folder.file("none.sbsar").c_str()));
    EXPECT_EQ(vesk::Resource::get("Broken", MaterialResource::sType), nullptr);
    // Both failures must leave at least one log line behind.
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(MaterialResourceGL, TheRichestValveImportStaysWithinSixteenSamplers)
{
    // What a Valve import can give at most, with occlusion and heat added.
    const char text[] = "@Sub SRSurface = SRSurfaceNormalMap\n    Normal Map = bumps.tga\n@End\n"
                        "@Sub SRAlbedo = SRAlbedoDota\n    Color Map = bumps.tga\n    Mask 1 = bumps.tga\n"
                        "    Detail Map = bumps.tga\n    Fresnel Warp = bumps.tga\n@End\n"
                        "@Sub SRDiffusion = SRDiffusionDota\n    Diffuse Warp = bumps.tga\n@End\n"
                        "@Sub SRReflectivity = SRReflectivityDota\n    Mask 2 = bumps.tga\n@End\n"
                        "@Sub SRReflection = SRReflectionBlinnPhong\n@End\n"
                        "@Sub SROcclusion = SROcclusionMap\n@End\n"
                        "@Sub SREmissive = SREmissiveHeat\n@End\n"
                        "@Sub SRTransparency = SRTransparencyAlphaTest\n@End\n"
                        "@Sub SRMerge = SRMerge\n@End\n";
    MaterialResource material;
    ASSERT_TRUE(material.fromString(text));
    material.build(1 << vesk::PASS_EXPORT);
    // With the export bit set, all seven passes 0 to 6 get a shader, each held to at most 16
    // samplers.
    EXPECT_EQ(passesWithShaders(material), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    for (int pass : passesWithShaders(material))
        EXPECT_LE(samplerCount(shaderOf(material, MaterialPass(pass))), 16) << pass;
}
