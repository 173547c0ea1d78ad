// One busy GUI frame, our renderer beside Dear ImGui's OpenGL 3 backend on
// the same context and frame buffer: 2,000 textured rectangles and 200 text
// labels of 20 characters (ImGui's in DejaVu Sans with our sheet's line
// height of 16 pixels), then the frame finished by reading one pixel back.
// Both sides' rectangles sample the same texture, our 8 x 8 button skin
// (ImGui draws them as images of its GL name), so the rasteriser does the
// same work for them.
// Counters: ratio = our CPU time / ImGui's for building and issuing the
// frame (the calling thread's time, the driver's work on it included);
// frame_ratio = the same for the wall time of the whole frame with the
// rasteriser's work; the draw calls per frame of each side (ours: one per 24
// quads of a batch, and every label is a batch of its own).
//
// Goal: ratio at most 1. Run from the build folder (the skin and font are
// read from data/).
#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "corvane/gui/Font.h"
#include "corvane/gui/FontSheet.h"
#include "corvane/gui/GUIDraw.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"

namespace {

using vesk::GUIDraw;
using vesk::GUIRect;

constexpr int sWidth = 1280;
constexpr int sHeight = 800;
constexpr int sRects = 2000;
constexpr int sLabels = 200;

struct Scene
{
    corvane_bench::RenderTarget target;
    vesk::SmartReference<vesk::TextureResource> skin;
    vesk::Font font{16};
    std::vector<GUIRect> rects;
    std::vector<std::string> labels;
};

// The device, a frame buffer of window size, our skin and font, ImGui with
// its backend; made once.
Scene* scene()
{
    static Scene* sScene = [] () -> Scene* {
        if (!corvane_bench::haveDevice() || !GUIDraw::init())
            return nullptr;
        Scene* s = new Scene();
        s->skin = GUIDraw::createTexture("button.tga", GUIDraw::defaultTextureDesc());
        if (!s->target.create(sWidth, sHeight) ||
            !s->font.open(vesk::FontSheet::create("data/gui/font/segoeUI9.ini", "data/gui/font/segoeUI9.tga", 0))) {
            std::fprintf(stderr, "GUIDrawBench: run it from the build folder\n");
            return nullptr;
        }
        s->font.setKerningMultiplier(-1.0f / s->font.getSize());
        for (int i = 0; i < sRects; ++i) {
            const float x = float(i % 50) * 25.0f, y = float(i / 50) * 19.0f;
            GUIRect rect(x, y, x + 22.0f, y + 16.0f);
            rect.setTexCoord(0, 0, 1, 1);
            s->rects.push_back(rect);
        }
        for (int i = 0; i < sLabels; ++i) {
            char text[32];
            std::snprintf(text, sizeof(text), "Label %03d value 0.%02d", i, i % 100);
            s->labels.push_back(text);
        }
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(float(sWidth), float(sHeight));
        io.DeltaTime = 1.0f / 60.0f;
        // The same face at the same line height as our sheet's.
        io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16.0f);
        ImGui_ImplOpenGL3_Init("#version 150");
        return s;
    }();
    return sScene;
}

float labelX(int i)
{
    return float(i % 5) * 250.0f + 4.0f;
}

float labelY(int i)
{
    return float(i / 5) * 20.0f;
}

// The calling thread's CPU time.
double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void finishFrame()
{
    uint8_t pixel[4];
    cpr::Render::copyFrameBufferToMemory(pixel, {0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    benchmark::DoNotOptimize(pixel);
}

// Adds the CPU time of building and issuing the frame to cpu.
void corvaneFrame(const Scene& s, int rects, int labels, double& cpu)
{
    cpr::Render::clear(cpr::CLEAR_COLOR);
    const double start = threadSeconds();
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::loadOrtho(0, sWidth, 0, sHeight, -1, 1, 0);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::loadIdentity();
    GUIDraw::beginScene();
    GUIDraw::begin(&s.skin->getTexture(), GUIDraw::FILL_TEXTURE);
    for (int i = 0; i < rects; ++i)
        GUIDraw::rect(s.rects[size_t(i)]);
    GUIDraw::end();
    for (int i = 0; i < labels; ++i) {
        cpr::Mat::push();
        float* m = cpr::Mat::getTop();
        m[12] = labelX(i);
        m[13] = labelY(i);
        cpr::Mat::markDirty();
        s.font.print("%s", s.labels[size_t(i)].c_str());
        cpr::Mat::pop();
    }
    GUIDraw::endScene();
    cpu += threadSeconds() - start;
    finishFrame();
}

int imguiFrame(const Scene& s, int rects, int labels, double& cpu)
{
    cpr::Render::clear(cpr::CLEAR_COLOR);
    const double start = threadSeconds();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const ImTextureID texture =
        reinterpret_cast<ImTextureID>(uintptr_t(s.skin->getTexture().getDelegate().getName()));
    for (int i = 0; i < rects; ++i) {
        const GUIRect& rect = s.rects[size_t(i)];
        list->AddImage(texture, ImVec2(rect.getX0(), float(sHeight) - rect.getY1()),
                       ImVec2(rect.getX1(), float(sHeight) - rect.getY0()));
    }
    for (int i = 0; i < labels; ++i)
        list->AddText(ImVec2(labelX(i), float(sHeight) - labelY(i) - 16.0f), IM_COL32_WHITE,
                      s.labels[size_t(i)].c_str());
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    cpu += threadSeconds() - start;
    finishFrame();
    int draws = 0;
    for (int n = 0; n < data->CmdListsCount; ++n)
        draws += data->CmdLists[n]->CmdBuffer.Size;
    return draws;
}

// Our draw calls: a batch draws once per 24 quads begun, a label is a batch.
int corvaneDraws(const Scene& s, int rects, int labels)
{
    const auto batches = [](size_t quads) { return int((quads + GUIDraw::sMaxRects - 1) / GUIDraw::sMaxRects); };
    int draws = batches(size_t(rects));
    for (int i = 0; i < labels; ++i)
        draws += batches(s.labels[size_t(i)].size());
    return draws;
}

void BusyFrame(benchmark::State& state)
{
    Scene* s = scene();
    if (!s) {
        state.SkipWithError("no GL device or GUI data");
        return;
    }
    const int rects = int(state.range(0)), labels = int(state.range(1));
    cpr::Render::setFrameBuffer(&s->target.frameBuffer);
    int imguiDraws = 0;
    double ourCPU = 0, imguiCPU = 0;
    const std::vector<double> totals = corvane_bench::compareSides(
        state, {[&] { corvaneFrame(*s, rects, labels, ourCPU); },
                [&] { imguiDraws = imguiFrame(*s, rects, labels, imguiCPU); }});
    state.counters["ratio"] = ourCPU / imguiCPU;
    state.counters["frame_ratio"] = totals[0] / totals[1];
    state.counters["our_draws"] = corvaneDraws(*s, rects, labels);
    state.counters["imgui_draws"] = imguiDraws;
    state.counters["our_cpu_ms"] = 1000.0 * ourCPU / double(state.iterations() + 1);
    state.counters["imgui_cpu_ms"] = 1000.0 * imguiCPU / double(state.iterations() + 1);
    cpr::Render::setFrameBuffer(nullptr);
}

} // namespace

// The whole frame, then its rectangles and its labels alone.
BENCHMARK(BusyFrame)
    ->Args({sRects, sLabels})
    ->Args({sRects, 0})
    ->Args({0, sLabels})
    ->ArgNames({"rects", "labels"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
