// A render of many objects under an address-space limit beside the same
// render without one. Under a limit the device asks the address-space check
// as it makes and draws (cpr::AddressSpace, DrawPace), and the check reads
// what the process maps; the allocator's freed heap, whose reading walks
// every free chunk, it reads only where what nothing maps does not settle a
// request, once a driver step at most. The scene holds 20,000 mesh objects
// of one triangle each, drawn at 640 x 400 by the scene renderer with the
// default sky, in one driver step as the editor draws a frame. The limited
// side renders under a limit the argument's MiB above what the process maps
// (1024, and 320: a little over the driver's reserve). Counters: "ratio", the limited frame's time over the
// unlimited one's (in the comparison loop of BenchCompare.h), and
// "freedHeapReads", the readings of the freed heap per limited frame.
// Goal: ratio at most 1.1. Run from the build folder (the sky is read from
// data/).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/AddressSpace.h"
#include "cpr/src/DriverWork.h"
#include "cpr/src/FreedHeap.h"
#include "cpr/src/Render.h"
#include "toolsupport/DataFolder.h"

namespace {

using vesk::SmartReference;

constexpr int sWidth = 640;
constexpr int sHeight = 400;
constexpr unsigned sObjects = 20000;

// One triangle, a little apart from the last, with its outline.
SmartReference<vesk::Mesh> triangleMesh(unsigned index)
{
    vesk::MeshDesc desc;
    desc.vertexCount = 3;
    desc.indexCount = 3;
    desc.wireframeIndexCount = 6;
    const SmartReference<vesk::Mesh> mesh(new vesk::Mesh(desc));
    const float x = float(index % 200) * 0.01f - 1.0f, y = float(index / 200) * 0.02f - 1.0f;
    const float corners[9] = {x, y, 0.0f, x + 0.01f, y, 0.0f, x, y + 0.01f, 0.0f};
    float* positions = mesh->allocAttrib(vesk::Mesh::ATTRIB_POSITION, 3);
    float* normals = mesh->allocAttrib(vesk::Mesh::ATTRIB_NORMAL, 3);
    for (int i = 0; i < 9; ++i) {
        positions[i] = corners[i];
        normals[i] = i % 3 == 2 ? 1.0f : 0.0f;
    }
    const uint32_t edges[6] = {0, 1, 1, 2, 2, 0};
    for (uint32_t i = 0; i < 3; ++i)
        mesh->mIndices[i] = i;
    for (int i = 0; i < 6; ++i)
        mesh->mWireframeIndices[i] = edges[i];
    return mesh;
}

SmartReference<vesk::Scene> manyObjects()
{
    SmartReference<vesk::Scene> scene = new vesk::Scene();
    scene->reset();
    scene->mSky->mSkyBox = scene->mActiveSky = vesk::SkyBoxResource::create(vesk::SkyBoxSceneObject::sDefaultSkyPath);
    for (unsigned i = 0; i < sObjects; ++i) {
        vesk::MeshSceneObject* object = new vesk::MeshSceneObject(scene.get());
        scene->addObject(object);
        object->setMesh(triangleMesh(i), SmartReference<vesk::MaterialResource>(), 0);
    }
    return scene;
}

// While it lives, the process runs under an address-space limit the MiB
// given above what it maps, and its check knows it.
class LimitAboveMapped
{
public:
    explicit LimitAboveMapped(int64_t mib)
    {
        getrlimit(RLIMIT_AS, &mPrevious);
        unsigned long long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit lowered = mPrevious;
        lowered.rlim_cur = pages * uint64_t(sysconf(_SC_PAGESIZE)) + (uint64_t(mib) << 20);
        setrlimit(RLIMIT_AS, &lowered);
        cpr::AddressSpace::get().limitChanged();
    }
    ~LimitAboveMapped()
    {
        setrlimit(RLIMIT_AS, &mPrevious);
        cpr::AddressSpace::get().limitChanged();
    }
    LimitAboveMapped(const LimitAboveMapped&) = delete;
    LimitAboveMapped& operator=(const LimitAboveMapped&) = delete;

private:
    rlimit mPrevious = {};
};

// A frame as the editor draws it: one driver step.
void frame(vesk::SceneRender& renderer, const vesk::SceneRenderOptions& options, const vesk::Scene& scene)
{
    const cpr::DriverWork step;
    vesk::AppClock::tick(-1.0f);
    renderer.render(options, scene);
    uint8_t pixel[4];
    cpr::Render::copyFrameBufferToMemory(pixel, {0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    benchmark::DoNotOptimize(pixel);
}

void BM_ManyObjectsLimitedBesideUnlimited(benchmark::State& state)
{
    if (!vesk::moveToDataFolder("LimitedRenderBench") || !corvane_bench::haveDevice())
        return state.SkipWithError("no device");
    const SmartReference<vesk::Scene> scene = manyObjects();
    const SmartReference<vesk::SceneRender> renderer = new vesk::SceneRender(false);
    vesk::SceneRenderOptions options;
    options.mView.mWidth = sWidth;
    options.mView.mHeight = sHeight;
    options.mDrawSky = true;
    uint64_t reads = 0, limitedFrames = 0;
    const std::vector<double> totals = corvane_bench::compareSides(
        state, {[&] {
                    const LimitAboveMapped limit(state.range(0));
                    const uint64_t before = cpr::FreedHeap::readings();
                    frame(*renderer, options, *scene);
                    reads += cpr::FreedHeap::readings() - before;
                    ++limitedFrames;
                },
                [&] { frame(*renderer, options, *scene); }});
    if (totals.size() == 2) {
        state.counters["ratio"] = totals[0] / totals[1];
        state.counters["freedHeapReads"] = double(reads) / double(limitedFrames);
    }
}
BENCHMARK(BM_ManyObjectsLimitedBesideUnlimited)->Arg(1024)->Arg(320)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
