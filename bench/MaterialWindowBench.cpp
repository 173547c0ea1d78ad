// The material window across an undo or redo on a scene of 100 materials:
// a step that changes no material, and one that changes one material,
// beside a rebuild that renders every swatch (a new scene or a load). The
// time of a step includes reading the scene state back; the "renders"
// counter is the number of swatch renders per step. Goal: 0 and 1
// renders, the unchanged step at most a tenth of the full rebuild. Times
// are wall-clock with the GL queue drained. Run from the build folder.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "BenchEditor.h"
#include "corvane/editor/history/History.h"
#include "corvane/editor/widgets/MaterialPalette.h"
#include "corvane/editor/app/MaterialWindow.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/scene/objects/Scene.h"

namespace {

constexpr int sMaterials = 100;
constexpr int sWidth = 1280;
constexpr int sHeight = 720;

// An unlit material of its own colour.
std::string materialText(int index, float green)
{
    char color[64];
    std::snprintf(color, sizeof(color), "%.3f %.3f 0.5", index / float(sMaterials), green);
    return std::string("@Sub SRDiffusion = SRDiffusionUnlit\n@End\n\n@Sub SRAlbedo = SRAlbedoMap\n    Color = ") +
           color + "\n@End\n\n@Sub SRMerge = SRMerge\n@End\n";
}

// The editor with 100 materials.
struct Session : corvane_bench::EditorSession
{
    Session() : EditorSession(sWidth, sHeight)
    {
        if (!ready)
            return;
        for (int i = 0; i < sMaterials; ++i) {
            char key[16];
            std::snprintf(key, sizeof(key), "m%03d", i);
            vesk::MaterialResource::create(key, materialText(i, 0.0f).c_str());
        }
        editor().mMaterialWindow->sceneChanged();
    }

    vesk::MaterialPalette& palette() { return *editor().mMaterialWindow->getPalette(); }
};

Session& session()
{
    static Session* sSession = new Session();
    return *sSession;
}

// Undo and redo in turn between two states; change makes the second.
template <typename Change>
void runSteps(benchmark::State& state, Change&& change)
{
    if (!session().ready) {
        state.SkipWithError("no editor");
        return;
    }
    vesk::Editor& editor = session().editor();
    editor.mHistory->clear();
    editor.mHistory->pushIfModified();
    change(editor);
    editor.mHistory->pushIfModified();
    const uint64_t before = session().palette().getRenderCount();
    int direction = -1;
    for (auto _ : state) {
        editor.historyRevert(direction);
        direction = -direction;
        glFinish();
    }
    state.counters["renders"] =
        double(session().palette().getRenderCount() - before) / double(state.iterations());
}

void BM_StepChangingNoMaterial(benchmark::State& state)
{
    runSteps(state, [](vesk::Editor& editor) { editor.mScene->mRoot->mName += "+"; });
}

void BM_StepChangingOneMaterial(benchmark::State& state)
{
    static int sStep = 0;
    runSteps(state, [](vesk::Editor&) {
        vesk::Resource* first = vesk::Resource::get("m000", vesk::MaterialResource::sType);
        static_cast<vesk::MaterialResource*>(first)->fromString(materialText(0, float(++sStep % 100) / 100.0f).c_str());
    });
}

void BM_FullRebuild(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("no editor");
        return;
    }
    vesk::MaterialWindow& window = *session().editor().mMaterialWindow;
    const uint64_t before = session().palette().getRenderCount();
    for (auto _ : state) {
        window.sceneChanged();
        glFinish();
    }
    state.counters["renders"] =
        double(session().palette().getRenderCount() - before) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_StepChangingNoMaterial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepChangingOneMaterial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
