// A frame while memory is short, beside the same frame with room: what the
// device refused for memory waits for room (RoomWait) and costs next to
// nothing a frame, where asking again at every need read and decoded images
// and packed a sky's cube anew.
//
// Each side is a frame of 640 x 400: a step of the frame clock, a window of
// 200 labelled buttons animated and drawn, and under it the scene renderer
// drawing a scene of the default sky (backdrop and image light) and the
// logo. The room side's objects were all made with room. The short side's
// were made while the address-space check showed no room left (a file of
// statm's form says so, under a limit far above what the process maps), so
// that its buttons' skins and font sheet, its renderer's textures, streams
// and targets, its sky's textures and quad and its logo wait; the check
// stays so for both sides' frames. The counter "ratio" is the short frame's
// time over the room frame's, in the comparison loop of BenchCompare.h.
// Goal: ratio at most 1.1. Run from the build folder (images, font and sky
// are read from data/).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchScratch.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/FontSheet.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "corvane/scene/view/WatermarkRenderOptions.h"
#include "cpr/src/AddressSpace.h"
#include "cpr/src/DriverGate.h"
#include "cpr/src/Render.h"
#include "toolsupport/DataFolder.h"

namespace {

using vesk::SmartReference;

constexpr int sWidth = 640;
constexpr int sHeight = 400;
constexpr int sButtons = 200;

// One side's objects: the window, the renderer and its scene.
struct Side
{
    SmartReference<vesk::Control> window;
    SmartReference<vesk::SceneRender> renderer;
    SmartReference<vesk::Scene> scene;
    vesk::SceneRenderOptions options;
};

Side makeSide()
{
    Side side;
    side.window = new vesk::Control;
    side.window->setBounds(vesk::GUIRect(0, 0, float(sWidth), float(sHeight)));
    for (int i = 0; i < sButtons; ++i) {
        const SmartReference<vesk::Button> button = new vesk::Button(("Button " + std::to_string(i)).c_str());
        const float x = float(i % 10) * 64.0f, y = float(i / 10) * 20.0f;
        button->setBounds(vesk::GUIRect(x, y, x + 60.0f, y + 18.0f));
        side.window->add(button);
    }
    side.renderer = new vesk::SceneRender(false);
    side.scene = new vesk::Scene();
    side.scene->reset();
    side.scene->mSky->mSkyBox = side.scene->mActiveSky =
        vesk::SkyBoxResource::create(vesk::SkyBoxSceneObject::sDefaultSkyPath);
    side.options.mView.mWidth = sWidth;
    side.options.mView.mHeight = sHeight;
    side.options.mDrawSky = true;
    return side;
}

void frame(Side& side)
{
    vesk::AppClock::tick(-1.0f);
    vesk::GUI::setRoot(side.window);
    vesk::GUI::animate();
    side.renderer->render(side.options, *side.scene);
    side.renderer->renderWatermark(vesk::WatermarkRenderOptions());
    vesk::GUI::draw();
    uint8_t pixel[4];
    cpr::Render::copyFrameBufferToMemory(pixel, {0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    benchmark::DoNotOptimize(pixel);
}

// While it lives, the address-space check says the process maps into the
// driver's reserve, under a limit far above what it maps.
class ShortOfMemory
{
public:
    ShortOfMemory()
    {
        getrlimit(RLIMIT_AS, &mPrevious);
        const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
        const uint64_t limit = mappedBytes() + (uint64_t(64) << 30);
        rlimit lowered = mPrevious;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_AS, &lowered);
        const uint64_t mapped = limit - cpr::AddressSpace::sDriverReserve + (uint64_t(1) << 20);
        std::ofstream(mStatm) << mapped / page << " 120 80 10 0 300 0\n";
        cpr::AddressSpace::setInstance(&mSpace);
    }
    ~ShortOfMemory()
    {
        cpr::AddressSpace::setInstance(nullptr);
        setrlimit(RLIMIT_AS, &mPrevious);
        cpr::AddressSpace::get().limitChanged();
    }
    ShortOfMemory(const ShortOfMemory&) = delete;
    ShortOfMemory& operator=(const ShortOfMemory&) = delete;

private:
    static uint64_t mappedBytes()
    {
        unsigned long long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        return pages * uint64_t(sysconf(_SC_PAGESIZE));
    }

    rlimit mPrevious = {};
    const std::string mStatm = corvane_bench::scratch().file("statm");
    cpr::AddressSpace mSpace{mStatm.c_str()};
};

void BM_FrameShortOfMemoryBesideOneWithRoom(benchmark::State& state)
{
    if (!vesk::moveToDataFolder("RefusedFrameBench") || !corvane_bench::haveDevice() || !vesk::GUIDraw::init())
        return state.SkipWithError("no device");
    Side room = makeSide();
    const ShortOfMemory shortOfMemory;
    // Everything read anew, and refused.
    for (const uint32_t type : {vesk::TextureResource::sType, vesk::FontSheet::sType, vesk::SkyBoxResource::sType})
        vesk::Resource::clearCache(int(type));
    const uint64_t refusals = cpr::DriverGate::refusals();
    Side refused = makeSide();
    if (cpr::DriverGate::refusals() == refusals || refused.scene->mActiveSky->mReflectionTexture)
        return state.SkipWithError("the short side was made whole");
    corvane_bench::compareWithRatio(
        state, 0, sButtons, [&] { frame(refused); }, [&] { frame(room); });
    vesk::GUI::setRoot(nullptr);
}
BENCHMARK(BM_FrameShortOfMemoryBesideOneWithRoom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
