// Every program the renderer draws with, read by a second compiler: the
// software driver the tests run on accepts more than GLSL 1.50 allows. And
// every uniform name a renderer looks up in them, which the driver answers
// with -1 when the name is misspelt.
#include <gtest/gtest.h>

#include <map>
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

// One program: its stage files (empty where absent), its variant, and the
// uniform names looked up in it (none for a program without a table).
struct ProgramRow
{
    std::string name;
    std::string paths[ShaderText::sStageCount];
    ShaderResourceDesc desc;
    const char* const* params = nullptr;
    size_t paramCount = 0;
};

// glslangValidator takes the stage from the file name's extension.
const char* const sGlslangSuffixes[ShaderText::sStageCount] = {"vert", "tesc", "tese", "geom", "frag", "comp"};

ProgramRow rowOf(const std::string& name, const vesk::ShaderProgramDesc& program, const ShaderResourceDesc& desc)
{
    ProgramRow row{name, {}, desc, program.params, program.paramCount};
    for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
        row.paths[stage] = program.paths[stage] ? program.paths[stage] : "";
    return row;
}

template <size_t N>
void addTable(std::vector<ProgramRow>& rows, const std::string& name, const vesk::ShaderProgramDesc (&table)[N])
{
    for (size_t program = 0; program < N; ++program)
        rows.push_back(rowOf(name + " " + std::to_string(program), table[program], table[program].makeVariant()));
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
    addTable(rows, "shadow", vesk::ShadowRender::sPrograms);
    addTable(rows, "screen space", vesk::ScreenSpaceRender::sPrograms);
    addTable(rows, "post", PostRender::sPrograms);
    addTable(rows, "depth of field", vesk::DepthOfFieldRender::sPrograms);
    addTable(rows, "sky backdrop", vesk::SkyBoxResource::sBackdropPrograms);
    const vesk::ShaderProgramDesc& post = PostRender::sPrograms[PostRender::PROGRAM_POST];
    for (int toneMap = 0; toneMap < PostRender::sToneMapCount; ++toneMap)
        for (int switches = 0; switches < 4; ++switches)
            rows.push_back(rowOf("post variant " + std::to_string(toneMap) + "/" + std::to_string(switches), post,
                                 PostRender::postVariant(toneMap, switches & 1, switches & 2)));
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

// A table's name is checked against every program that shares the table
// (the variants of one program): it must be active in one of them.
TEST_F(RenderProgramsGL, EveryUniformNameOfATableIsActiveInItsProgram)
{
    struct Table
    {
        std::string program;
        std::vector<bool> active;
    };
    std::map<const char* const*, Table> tables;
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
        Table& table = tables.emplace(row.params, Table{row.name, std::vector<bool>(row.paramCount)}).first->second;
        for (size_t param = 0; param < row.paramCount; ++param)
            table.active[param] = table.active[param] || handles[param] >= 0;
    }
    EXPECT_GT(tables.size(), 10u);
    for (const auto& [params, table] : tables)
        for (size_t param = 0; param < table.active.size(); ++param)
            EXPECT_TRUE(table.active[param]) << table.program << ": " << params[param];
}

} // namespace corvane_test
