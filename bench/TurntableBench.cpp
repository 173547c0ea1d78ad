// A turntable of 30 frames at 640 x 360 with one sample per pixel, through
// the menu command as the user runs it, beside 30 `captureImage` and
// `ImageCapture::writeCapture` calls of the same size in the same run.
// Goal: the turntable (folder, progress window, matrices per frame, file
// names) adds at most 10 % to the captures it is made of. Run from the
// build folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchEditor.h"
#include "corvane/editor/app/MainMenu.h"
#include "corvane/render/ImageCapture.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"

namespace {

constexpr int sFrames = 30;

corvane_bench::EditorSession& session()
{
    static corvane_bench::EditorSession* sSession = [] {
        auto* s = new corvane_bench::EditorSession(1280, 720);
        if (s->ready) {
            vesk::DocumentSceneObject& document = *s->editor().mScene->mDocument;
            document.mCaptureWidth = 640;
            document.mCaptureHeight = 360;
            document.mCaptureSampling = 0;
            document.mCaptureFormat = vesk::ImageCapture::FORMAT_PNG;
            document.mTurntableFrameRate = sFrames;
            document.mTurntableDuration = 1.0f;
            s->frame();
        }
        return s;
    }();
    return *sSession;
}

// Each run's frames go; the folders stay empty and numbered.
void clearOutput()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(session().output, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void BM_Turntable(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("no editor");
        return;
    }
    for (auto _ : state) {
        vesk::MainMenu::onCaptureTurntable(nullptr, session().editor().mMainMenu);
        state.PauseTiming();
        clearOutput();
        state.ResumeTiming();
    }
}

void BM_CapturesAlone(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("no editor");
        return;
    }
    vesk::Editor& editor = session().editor();
    const vesk::DocumentSceneObject& document = *editor.mScene->mDocument;
    for (auto _ : state) {
        for (int i = 0; i < sFrames; ++i) {
            const vesk::SmartReference<vesk::Image> image = editor.captureImage(false, false, false, false);
            char name[32];
            std::snprintf(name, sizeof(name), "/frame%.3d.png", i);
            vesk::ImageCapture::writeCapture(image, document.mCaptureFormat, document.mCaptureTransparency,
                                             (session().output + name).c_str());
        }
        state.PauseTiming();
        clearOutput();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Turntable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CapturesAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
