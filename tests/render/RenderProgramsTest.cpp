// Every program the renderer draws with, read by a second compiler: the
// software driver the tests run on accepts more than GLSL 1.50 allows. And
// every uniform name a renderer looks up in them, which the driver answers
// with -1 when the name is misspelt.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "corvane/platform/resource/ShaderText.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/render/DepthOfFieldRender.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/SceneRender.h"
#include "corvane/render/ScreenSpaceRender.h"
#include "corvane/render/ShadowRender.h"
#include "corvane/render/UIGuideRender.h"
#include "corvane/render/WatermarkRender.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "corvane/scene/view/LineRender.h"
#include "render/RenderFixture.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane_test {

namespace {

using vesk::PostRender;
using vesk::SceneRender;
using vesk::ShaderResourceDesc;
using vesk::ShaderText;

using Names = std::vector<std::string>;

// One program: its stage files (empty where absent), its variant, the
// uniform names its renderer looks up in it (none for a program without a
// table), and those of them it must use: the ones its renderer sets for
// what this program draws. Programs that share a table may each lack some.
struct ProgramRow
{
    std::string name;
    std::string paths[ShaderText::sStageCount];
    ShaderResourceDesc desc;
    const char* const* params = nullptr;
    size_t paramCount = 0;
    Names required = {};
};

// glslangValidator takes the stage from the file name's extension.
const char* const sGlslangSuffixes[ShaderText::sStageCount] = {"vert", "tesc", "tese", "geom", "frag", "comp"};

Names allNamesOf(const vesk::ShaderProgramDesc& program)
{
    return Names(program.params, program.params + program.paramCount);
}

Names joined(Names names, const Names& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

ProgramRow rowOf(const std::string& name, const vesk::ShaderProgramDesc& program, const ShaderResourceDesc& desc,
                 const Names& required)
{
    ProgramRow row{name, {}, desc, program.params, program.paramCount, required};
    for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
        row.paths[stage] = program.paths[stage] ? program.paths[stage] : "";
    return row;
}

// Each program in its own variant, with the names it must use; a table
// whose programs each use every name of their own needs no list.
template <size_t N>
void addTable(std::vector<ProgramRow>& rows, const std::string& name, const vesk::ShaderProgramDesc (&table)[N],
              const std::vector<Names>& required = {})
{
    for (size_t program = 0; program < N; ++program)
        rows.push_back(rowOf(name + " " + std::to_string(program), table[program], table[program].makeVariant(),
                             required.empty() ? allNamesOf(table[program]) : required[program]));
}

// The backdrop modes as drawing them sets their names: every mode its view
// ray's matrices; the sky and the blurred sky their cube at the sky's
// brightness, the blurred one its kernel and level too; the ambient sky its
// nine terms, which carry the brightness already and need no cube.
const Names sViewRay = {"uLightMatrix", "uInverseProjection", "uInverseView"};
const Names sSkyCube = joined(sViewRay, {"tSkyTexture", "uSkyBrightness"});
const std::vector<Names> sBackdropModes = {
    sSkyCube,
    joined(sSkyCube, {"uSampleKernel", "uSampleLod"}),
    joined(sViewRay, {"uSkyCoefficients"}),
};

// The light's mask: the volume, the gel and its vignette in every program;
// the shadow map's test where shadows are on, widened by the emitter's size
// for an area light; the contact shadow's table is its own.
const Names sLightMask = {"tDepth",         "tGel",     "uShadowTextureMatrix", "uUnproject",
                          "uVignette",      "uGelTile", "uModelViewProjection", "uFrustumCorners"};
const Names sShadowMask = joined(sLightMask, {"tShadowMap", "tRotationNoise", "uShadowMatrix",
                                              "uRotationNoiseScaleBias", "uShadowMapSize"});
const std::vector<Names> sShadowPrograms = {
    sShadowMask,
    joined(sShadowMask, {"uLightSize"}),
    sLightMask,
    allNamesOf(vesk::ShadowRender::sPrograms[vesk::ShadowRender::PROGRAM_CONTACT_SHADOW]),
};

// The post program's names in a variant: the colour grading, vignette and
// grain always; the sharpening and the bloom when switched on.
Names postNames(bool sharpen, bool bloom)
{
    Names names = {"tInput", "uPositions", "uTexCoords", "uScale", "uBias", "uSaturation", "uVignetteAspect",
                   "uVignette", "tGrain", "uGrainCoord", "uGrainScaleBias"};
    if (sharpen)
        names = joined(names, {"uSharpness", "uSharpenKernel"});
    if (bloom)
        names = joined(names, {"tBloom", "uBloomColor"});
    return names;
}

// The default material's passes, the programs of every renderer's table
// (the post program in each of its variants), and the target conventions
// the stage files include.
std::vector<ProgramRow> rendererPrograms()
{
    std::vector<ProgramRow> rows;
    vesk::MaterialResource::PassPlan plans[vesk::PASS_COUNT];
    vesk::MaterialResource::create(nullptr, nullptr)->planPasses(0, false, plans);
    for (int pass = 0; pass < vesk::PASS_COUNT; ++pass) {
        if (!plans[pass].drawn)
            continue;
        ProgramRow row{"default material, pass " + std::to_string(pass), {}, plans[pass].desc};
        for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
            row.paths[stage] = plans[pass].paths[stage] ? plans[pass].paths[stage] : "";
        rows.push_back(row);
    }
    addTable(rows, "shadow", vesk::ShadowRender::sPrograms, sShadowPrograms);
    addTable(rows, "screen space", vesk::ScreenSpaceRender::sPrograms);
    std::vector<Names> postPrograms;
    for (const vesk::ShaderProgramDesc& program : PostRender::sPrograms)
        postPrograms.push_back(allNamesOf(program));
    postPrograms[PostRender::PROGRAM_POST] = postNames(false, false);
    addTable(rows, "post", PostRender::sPrograms, postPrograms);
    addTable(rows, "depth of field", vesk::DepthOfFieldRender::sPrograms);
    addTable(rows, "sky backdrop", vesk::SkyBoxResource::sBackdropPrograms, sBackdropModes);
    const vesk::ShaderProgramDesc& post = PostRender::sPrograms[PostRender::PROGRAM_POST];
    for (int toneMap = 0; toneMap < PostRender::sToneMapCount; ++toneMap)
        for (int switches = 0; switches < 4; ++switches)
            rows.push_back(rowOf("post variant " + std::to_string(toneMap) + "/" + std::to_string(switches), post,
                                 PostRender::postVariant(toneMap, switches & 1, switches & 2),
                                 postNames(switches & 1, switches & 2)));
    const vesk::ShaderProgramDesc overlays[] = {vesk::UIGuideRender::sProgram, vesk::WatermarkRender::sProgram,
                                                vesk::LineRender::sProgram};
    addTable(rows, "overlay", overlays);
    ProgramRow conventions{"target conventions", {}, {}};
    conventions.paths[4] = CORVANE_SOURCE_DIR "/tests/render/fixtures/renderTargets.frag";
    conventions.desc.defines.push_back(SceneRender::backgroundDepthDefine());
    rows.push_back(conventions);
    return rows;
}

class RenderProgramsGL : public RenderGL
{
};

} // namespace

TEST_F(RenderProgramsGL, GlslangAcceptsEveryProgramTheRendererDrawsWith)
{
    const std::vector<ProgramRow> rows = rendererPrograms();
    EXPECT_GT(rows.size(), 4u);
    TempFolder folder;
    for (const ProgramRow& row : rows) {
        for (int stage = 0; stage < ShaderText::sStageCount; ++stage) {
            if (row.paths[stage].empty())
                continue;
            SCOPED_TRACE(row.name + ": " + row.paths[stage]);
            std::string text;
            ASSERT_TRUE(vesk::ShaderResource::prepareStage(row.paths[stage].c_str(), stage, row.desc, text));
            const std::string path = folder.file(std::string("stage.") + sGlslangSuffixes[stage]);
            FILE* file = fopen(path.c_str(), "w");
            ASSERT_NE(file, nullptr);
            fputs(text.c_str(), file);
            fclose(file);
            ChildProcess glslang({CORVANE_GLSLANG_VALIDATOR, path});
            ASSERT_TRUE(glslang.started());
            std::string output;
            for (std::string line; !(line = glslang.readLine()).empty();)
                output += line + "\n";
            EXPECT_EQ(glslang.wait(), 0) << output;
        }
    }
}

// Each program uses every name it must, and every name of a table is one
// that some program must use: a name misspelt in one program of a shared
// table is not covered by another program that spells it right.
TEST_F(RenderProgramsGL, EveryUniformNameOfATableIsActiveInItsProgram)
{
    // Each table's names, and those some program of it must use.
    std::map<const char* const*, std::pair<Names, std::set<std::string>>> tables;
    for (const ProgramRow& row : rendererPrograms()) {
        if (!row.params)
            continue;
        SCOPED_TRACE(row.name);
        const char* paths[ShaderText::sStageCount];
        for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
            paths[stage] = row.paths[stage].empty() ? nullptr : row.paths[stage].c_str();
        const vesk::SmartReference<vesk::ShaderResource> shader = vesk::ShaderResource::create(paths, row.desc);
        ASSERT_TRUE(shader);
        std::vector<int16_t> handles(row.paramCount, -1);
        shader->getShader().getParameters(row.params, handles.data(), uint32_t(row.paramCount));
        const Names table = Names(row.params, row.params + row.paramCount);
        for (const std::string& name : row.required) {
            const auto at = std::find(table.begin(), table.end(), name);
            ASSERT_NE(at, table.end()) << name << " is not a name of the table";
            EXPECT_GE(handles[size_t(at - table.begin())], 0) << name;
        }
        auto& [names, required] = tables[row.params];
        names = table;
        required.insert(row.required.begin(), row.required.end());
    }
    EXPECT_GT(tables.size(), 10u);
    for (const auto& [params, table] : tables)
        for (const std::string& name : table.first)
            EXPECT_EQ(table.second.count(name), 1u) << name << " is used by no program of its table";
}

} // namespace corvane_test
