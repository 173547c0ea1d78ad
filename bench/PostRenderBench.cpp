// Presenting a 1280 x 720 HDR image into an sRGB target through the post
// chain: the default effect, with bloom, with sharpening and with temporal
// anti-aliasing, each timed beside a one-tap full-screen copy of the same
// source into the same target (the counter "ratio" is the present over the
// copy). Each side ends by reading one pixel back, so the time is the GPU's
// too. There is no goal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "toolsupport/DataFolder.h"
#include "BenchCompare.h"
#include "BenchDevice.h"
#include "FullScreenCopy.h"
#include "corvane/render/FrameBacking.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/scene/view/PostEffect.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"

namespace {

constexpr uint16_t sWidth = 1280, sHeight = 720;

// The source (a cleared HDR image), the sRGB target, the
// renderer and the copy's program, made once.
struct Setup
{
    vesk::FrameBacking source{true};
    cpr::Texture color;
    cpr::FrameBuffer target;
    vesk::SmartReference<vesk::PostRender> render;
    corvane_bench::FullScreenCopy copy;
    bool ready = false;
};

Setup& setup()
{
    static Setup* const sSetup = [] {
        Setup* s = new Setup();
        if (!vesk::moveToDataFolder() || !corvane_bench::haveDevice() || !s->source.resize(sWidth, sHeight, 16))
            return s;
        cpr::Render::setFrameBuffer(&s->source.mSceneFrameBuffer);
        cpr::Render::setClearColor(0.4f, 0.6f, 0.9f, 1.0f);
        cpr::Render::clear(cpr::CLEAR_COLOR);

        cpr::TextureDesc desc;
        desc.width = sWidth;
        desc.height = sHeight;
        desc.renderTarget = true;
        desc.sRGB = true;
        s->ready = s->color.create(desc, static_cast<const void*>(nullptr)) && s->target.create(&s->color, nullptr) &&
            s->copy.create();
        s->render = new vesk::PostRender();
        cpr::Render::setFrameBuffer(nullptr);
        return s;
    }();
    return *sSetup;
}

// Waits for the GPU: one pixel of the target read back.
void finish()
{
    Setup& s = setup();
    uint8_t pixel[4];
    cpr::Render::setFrameBuffer(&s.target);
    cpr::Render::copyFrameBufferToMemory(pixel, {sWidth / 2, sHeight / 2, 1, 1}, 0);
    cpr::Render::setFrameBuffer(nullptr);
    benchmark::DoNotOptimize(pixel);
}

void copySource()
{
    Setup& s = setup();
    cpr::Render::setFrameBuffer(&s.target);
    s.copy.draw(s.source.mSceneColorTexture);
    finish();
}

using Edit = std::function<void(vesk::PostRenderOptions&, vesk::PostEffect&)>;

void presentBeside(benchmark::State& state, const Edit& edit)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("no data folder, render device or targets");
        return;
    }
    vesk::PostRenderOptions options;
    options.mSource = &s.source;
    options.mTarget = &s.target;
    vesk::PostEffect effect;
    edit(options, effect);
    corvane_bench::compareWithRatio(
        state, int64_t(sWidth) * sHeight * 4, int64_t(sWidth) * sHeight,
        [&] {
            s.render->present(options, effect, false);
            finish();
        },
        copySource);
}

void BM_PresentDefault(benchmark::State& state)
{
    presentBeside(state, [](vesk::PostRenderOptions&, vesk::PostEffect&) {});
}
BENCHMARK(BM_PresentDefault)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PresentBloom(benchmark::State& state)
{
    presentBeside(state, [](vesk::PostRenderOptions&, vesk::PostEffect& effect) {
        effect.mBloomColor = vesk::vect(1.0f, 0.95f, 0.9f, 0.6f);
        effect.mBloomSize = 0.1f;
    });
}
BENCHMARK(BM_PresentBloom)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PresentSharpen(benchmark::State& state)
{
    presentBeside(state, [](vesk::PostRenderOptions&, vesk::PostEffect& effect) { effect.mSharpen = 0.5f; });
}
BENCHMARK(BM_PresentSharpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PresentTemporal(benchmark::State& state)
{
    presentBeside(state, [](vesk::PostRenderOptions& options, vesk::PostEffect&) { options.mTemporalAA = true; });
}
BENCHMARK(BM_PresentTemporal)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
