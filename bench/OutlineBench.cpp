// One frame of the outliner in its scroll box, 300 x 800 points (40 rows
// in view): animateSelf (the rename timer and the row count) and drawSelf
// (background, column, lines, rows and eyes), for scenes of 1,000 and
// 10,000 objects, flat (all under the root) and nested (groups of ten under
// groups of ten under top groups), with the view at the top and in the middle of the list.
// The draw is ended by reading one pixel back, so the device's work counts.
//
// Goal: each 10k figure within 2x of its 1k figure, and at most 1 ms each.
// Run from the build folder (the skin and font are read from data/).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "BenchDevice.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/widgets/PropertiesWindow.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/ScrollBox.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace {

using vesk::GUIRect;
using vesk::SceneObject;
using vesk::SmartReference;

constexpr int sWidth = 300;
constexpr int sHeight = 800;
constexpr int sFanOut = 10;

corvane_bench::RenderTarget* target()
{
    static corvane_bench::RenderTarget* sTarget = []() -> corvane_bench::RenderTarget* {
        if (!corvane_bench::haveDevice() || !vesk::GUIDraw::init())
            return nullptr;
        auto* t = new corvane_bench::RenderTarget();
        return t->create(sWidth, sHeight) ? t : nullptr;
    }();
    return sTarget;
}

SceneObject* addObject(vesk::Scene& scene, SceneObject* parent, int& serial)
{
    const SmartReference<SceneObject> object = new vesk::GroupSceneObject(&scene);
    object->mName = "object " + std::to_string(serial++);
    parent->addChild(object.get());
    return object.get();
}

// Flat: every object under the root. Nested: groups of ten objects, ten
// groups under each top group.
void addObjects(vesk::Scene& scene, int count, bool nested)
{
    SceneObject* root = scene.mRoot.get();
    int serial = 0;
    while (serial < count) {
        if (!nested) {
            addObject(scene, root, serial);
            continue;
        }
        SceneObject* top = addObject(scene, root, serial);
        for (int g = 0; g < sFanOut && serial < count; ++g) {
            SceneObject* group = addObject(scene, top, serial);
            for (int k = 0; k < sFanOut && serial < count; ++k)
                addObject(scene, group, serial);
        }
    }
}

struct Fixture
{
    SmartReference<vesk::Scene> scene;
    SmartReference<vesk::PropertiesWindow> properties;
    SmartReference<vesk::Outline> outline;
    SmartReference<vesk::ScrollBox> box;
};

// One scene per shape and size, made once; the view at the top or halfway.
Fixture* fixture(int count, bool nested, bool middle)
{
    static std::map<std::tuple<int, bool, bool>, Fixture*> sFixtures;
    Fixture*& entry = sFixtures[{count, nested, middle}];
    if (entry || !target())
        return entry;
    entry = new Fixture();
    entry->scene = new vesk::Scene();
    addObjects(*entry->scene, count, nested);
    entry->properties = new vesk::PropertiesWindow();
    entry->outline = new vesk::Outline(entry->scene, entry->properties.get());
    entry->box = new vesk::ScrollBox();
    entry->box->setContainedControl(entry->outline);
    entry->box->setBounds(GUIRect(0.0f, 0.0f, float(sWidth), float(sHeight)));
    entry->outline->animateSelf();
    const float height = entry->outline->getBounds().getHeight();
    entry->box->scroll(height);
    if (middle)
        entry->box->scroll(-height * 0.5f);
    // A few selected rows in view, as an editing session has.
    entry->outline->select(entry->scene->mRoot->mChildren.back().get(), false, false);
    return entry;
}

void runAnimate(benchmark::State& state, bool nested, bool middle)
{
    Fixture* f = fixture(int(state.range(0)), nested, middle);
    if (!f) {
        state.SkipWithError("no device or data: run from the build folder");
        return;
    }
    for (auto _ : state)
        f->outline->animateSelf();
    state.counters["rows"] = f->outline->getVisibleRowCount();
}

void runDraw(benchmark::State& state, bool nested, bool middle)
{
    Fixture* f = fixture(int(state.range(0)), nested, middle);
    if (!f) {
        state.SkipWithError("no device or data: run from the build folder");
        return;
    }
    cpr::Render::setFrameBuffer(&target()->frameBuffer);
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::loadOrtho(0.0f, float(sWidth), 0.0f, float(sHeight), -1.0f, 1.0f, 0.0f);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::loadIdentity();
    uint8_t pixel[4];
    for (auto _ : state) {
        vesk::GUIDraw::beginScene();
        f->box->draw();
        vesk::GUIDraw::endScene();
        cpr::Render::copyFrameBufferToMemory(pixel, {0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    }
    benchmark::DoNotOptimize(pixel);
}

void BM_OutlineAnimateFlat(benchmark::State& state) { runAnimate(state, false, false); }
void BM_OutlineAnimateNested(benchmark::State& state) { runAnimate(state, true, false); }
void BM_OutlineDrawFlatTop(benchmark::State& state) { runDraw(state, false, false); }
void BM_OutlineDrawFlatMiddle(benchmark::State& state) { runDraw(state, false, true); }
void BM_OutlineDrawNestedTop(benchmark::State& state) { runDraw(state, true, false); }
void BM_OutlineDrawNestedMiddle(benchmark::State& state) { runDraw(state, true, true); }

BENCHMARK(BM_OutlineAnimateFlat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineAnimateNested)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineDrawFlatTop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineDrawFlatMiddle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineDrawNestedTop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineDrawNestedMiddle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
