// Every program the renderer draws with, read by a second compiler: the
// software driver the tests run on accepts more than GLSL 1.50 allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "corvane/platform/resource/ShaderText.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/SceneRender.h"
#include "render/RenderFixture.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane_test {

namespace {

using vesk::PostRender;
using vesk::SceneRender;
using vesk::ShaderResourceDesc;
using vesk::ShaderText;

// One program: its stage files (empty where absent) and its variant.
struct ProgramRow
{
    std::string name;
    std::string paths[ShaderText::sStageCount];
    ShaderResourceDesc desc;
};

// glslangValidator takes the stage from the file name's extension.
const char* const sGlslangSuffixes[ShaderText::sStageCount] = {"vert", "tesc", "tese", "geom", "frag", "comp"};

// The default material's passes, the renderer's own programs whose files
// are there, the post renderer's programs (the post program with every
// switch and with none, and the depth-of-field sprites with their geometry
// stage), the overlays' programs, and the target conventions the stage files
// include.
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
    for (int program = 0; program < SceneRender::PROGRAM_COUNT; ++program) {
        const SceneRender::ProgramDesc& own = SceneRender::sPrograms[program];
        if (!std::filesystem::exists(own.vertex) || !std::filesystem::exists(own.fragment))
            continue;
        ProgramRow row{own.fragment, {}, {}};
        row.paths[0] = own.vertex;
        row.paths[4] = own.fragment;
        for (const char* define : own.defines)
            if (define)
                row.desc.defines.emplace_back(define, "");
        rows.push_back(row);
    }
    // The post renderer's and the overlays' (the guides' icons and lines, the logo).
    const struct {
        const char* vertex;
        const char* fragment;
        ShaderResourceDesc desc;
    } others[] = {
        {PostRender::sVertexPath, PostRender::sPostPath, PostRender::postVariant(1, true, true)},
        {PostRender::sVertexPath, PostRender::sPostPath, PostRender::postVariant(0, false, false)},
        {PostRender::sVertexPath, PostRender::sBloomPath, PostRender::bloomVariant()},
        {PostRender::sVertexPath, PostRender::sHeadMountedPath, {}},
        {PostRender::sVertexPath, PostRender::sTemporalPath, {}},
        {PostRender::sVertexPath, PostRender::sDOFPrepassPath, {}},
        {PostRender::sVertexPath, PostRender::sDOFCompositePath, {}},
        {"data/shader/ui/icon.vert", "data/shader/ui/icon.frag", {}},
        {"data/shader/ui/line.vert", "data/shader/ui/line.frag", {}},
        {"data/shader/ui/watermark.vert", "data/shader/ui/watermark.frag", {}},
    };
    for (const auto& program : others) {
        ProgramRow row{program.fragment, {}, program.desc};
        row.paths[0] = program.vertex;
        row.paths[4] = program.fragment;
        rows.push_back(row);
    }
    ProgramRow bokeh{"bokeh sprites", {}, {}};
    for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
        bokeh.paths[stage] = PostRender::sBokehPaths[stage] ? PostRender::sBokehPaths[stage] : "";
    rows.push_back(bokeh);
    ProgramRow conventions{"target conventions", {}, {}};
    conventions.paths[4] = CORVANE_SOURCE_DIR "/tests/render/fixtures/renderTargets.frag";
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

} // namespace corvane_test
