// Presenting a 1280 x 720 HDR image into an sRGB target through the post
// chain: the default effect, with bloom, with sharpening and with temporal
// anti-aliasing, each timed beside a one-tap full-screen copy of the same
// source into the same target (the counter "ratio" is the present over the
// copy). Depth of field on a 1280 x 720 backing with linear depth, timed
// beside the default present of the same picture (the ratio is the depth of
// field over the present): nothing out of focus (the prepass, the
// composite and the geometry stage turning every point away), a third of
// the picture behind or in front of the focus plane (one sprite layer drawn
// each), every cell at the largest sprite of one layer, and every cell at
// the smallest sprite (what the geometry stage costs without the fill).
// Each side ends by reading one pixel back, so the time is the GPU's too.
// There is no goal.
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
#include "corvane/render/SceneRender.h"
#include "corvane/scene/view/DepthOfField.h"
#include "corvane/scene/view/PostEffect.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"

namespace {

constexpr uint16_t sWidth = 1280, sHeight = 720;

const char sPaintPixel[] = "uniform float4 uColor;\n"
                           "BEGIN_PARAMS\n"
                           "INPUT0(float2, vTexCoord)\n"
                           "OUTPUT_COLOR0(float4)\n"
                           "END_PARAMS\n"
                           "{\n"
                           "    OUT_COLOR0 = uColor;\n"
                           "}\n";

cpr::DepthStencilStateDesc noDepthDesc()
{
    cpr::DepthStencilStateDesc desc;
    desc.depthTest = false;
    desc.depthWrite = false;
    return desc;
}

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
    // Depth of field's backing: colour and linear depth painted per scene.
    vesk::FrameBacking backing{false};
    cpr::Shader paint;
    cpr::FrameBuffer depth;
    cpr::DepthStencilState noDepth;
    bool dofReady = false;
};

Setup& setup()
{
    static Setup* const sSetup = [] {
        Setup* s = new Setup();
        if (!vesk::moveToDataFolder("PostRenderBench") || !corvane_bench::haveDevice() ||
            !s->source.resize(sWidth, sHeight, 16))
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
        s->dofReady = s->ready && s->backing.resize(sWidth, sHeight, 16) && s->paint.create(corvane_bench::FullScreenCopy::sVertex, sPaintPixel) &&
            s->depth.create(&s->backing.mLinearDepthTexture, nullptr) && s->noDepth.create(noDepthDesc());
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

// The focus plane's distance in the depth-of-field scenes.
constexpr float sFocus = 10.0f;

// A band of the backing's colour and linear depth: columns from left to
// right, all rows.
void paintBand(int left, int right, float grey, float depth)
{
    Setup& s = setup();
    const cpr::Rect band{left, 0, right - left, sHeight};
    const float color[4] = {grey, grey, grey, 1.0f}, value[4] = {depth, 0.0f, 0.0f, 1.0f};
    const struct {
        const cpr::FrameBuffer* target;
        const float* value;
    } passes[] = {{&s.backing.mSceneFrameBuffer, color}, {&s.depth, value}};
    cpr::Render::pushDepthStencilState(&s.noDepth);
    cpr::Render::setShader(&s.paint);
    for (const auto& pass : passes) {
        cpr::Render::setFrameBuffer(pass.target);
        cpr::Render::setViewRect(band);
        cpr::Render::setParam4f(s.paint.getParameter("uColor"), pass.value);
        s.copy.drawTriangle();
    }
    cpr::Render::popDepthStencilState();
    cpr::Render::setFrameBuffer(nullptr);
}

// Depth of field over a scene in focus but for a band of the given width at
// the given depth, beside the default present of the backing; the largest
// bokeh is the camera's default unless given.
void depthOfFieldBeside(benchmark::State& state, int bandWidth, float bandDepth,
                        float maxBokehSize = vesk::DepthOfField().mMaxBokehSize)
{
    Setup& s = setup();
    if (!s.dofReady) {
        state.SkipWithError("no data folder, render device or targets");
        return;
    }
    paintBand(0, sWidth, 0.5f, sFocus);
    if (bandWidth > 0)
        paintBand(0, bandWidth, 0.8f, bandDepth);
    vesk::DepthOfField dof;
    dof.mEnabled = true;
    dof.mFocusDistance = sFocus;
    dof.mMaxBokehSize = maxBokehSize;
    vesk::PostRenderOptions options;
    options.mSource = &s.backing;
    options.mTarget = &s.target;
    const vesk::PostEffect effect;
    corvane_bench::compareWithRatio(
        state, int64_t(sWidth) * sHeight * 4, int64_t(sWidth) * sHeight,
        [&] {
            // The blur works in place; its cost does not depend on what the
            // colour holds, so the picture is not painted again.
            s.render->applyDepthOfField(&s.backing, dof);
            uint8_t pixel[8];
            cpr::Render::setFrameBuffer(&s.backing.mSceneFrameBuffer);
            cpr::Render::copyFrameBufferToMemory(pixel, {sWidth / 2, sHeight / 2, 1, 1}, 0);
            cpr::Render::setFrameBuffer(nullptr);
            benchmark::DoNotOptimize(pixel);
        },
        [&] {
            s.render->present(options, effect, false);
            finish();
        });
}

// Far behind the focus plane (the far limit), and close in front of it
// (the near limit with the default settings).
constexpr float sFarDepth = vesk::SceneRender::sBackgroundDepth;
constexpr float sNearDepth = 2.0f;

void BM_DepthOfFieldInFocus(benchmark::State& state)
{
    depthOfFieldBeside(state, 0, sFocus);
}
BENCHMARK(BM_DepthOfFieldInFocus)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DepthOfFieldTypicalFar(benchmark::State& state)
{
    depthOfFieldBeside(state, sWidth / 3, sFarDepth);
}
BENCHMARK(BM_DepthOfFieldTypicalFar)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DepthOfFieldTypicalNear(benchmark::State& state)
{
    depthOfFieldBeside(state, sWidth / 3, sNearDepth);
}
BENCHMARK(BM_DepthOfFieldTypicalNear)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DepthOfFieldWorstFar(benchmark::State& state)
{
    depthOfFieldBeside(state, sWidth, sFarDepth);
}
BENCHMARK(BM_DepthOfFieldWorstFar)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DepthOfFieldWorstNear(benchmark::State& state)
{
    depthOfFieldBeside(state, sWidth, sNearDepth);
}
BENCHMARK(BM_DepthOfFieldWorstNear)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every cell behind the focus plane with sprites no larger than their cell:
// the geometry stage emits every sprite, but there is little to fill.
void BM_DepthOfFieldWorstFarSmallestSprites(benchmark::State& state)
{
    depthOfFieldBeside(state, sWidth, sFarDepth, 0.01f);
}
BENCHMARK(BM_DepthOfFieldWorstFarSmallestSprites)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
