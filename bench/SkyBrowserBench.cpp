// Showing the sky browser on a folder of 20 skies with 256-texel faces: the
// second showing, with every file unchanged, beside a first showing, where
// every file is new to the browser (its modification time moved on). The
// time is the second showing's, the counter "first_ms" the first's, and
// "ratio" the second over the first; the goal is at most 0.1.
#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchScratch.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/SkyBoxBrowser.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/shell/GraphicsWindowSDL.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/ToolDevice.h"

namespace {

constexpr int sSkies = 20;

struct Fixture
{
    vesk::GraphicsWindow* window = nullptr;
    vesk::Editor* editor = nullptr;
    std::string folder;
    long time = 1000000;
};

// The editor over an off-screen window, its per-user folder in the
// scratch folder; kept until the process exits, as the application keeps
// it. Null when there is no data folder or GL context.
Fixture* fixture()
{
    static Fixture* sFixture = [] () -> Fixture* {
        const corvane_bench::Scratch& scratch = corvane_bench::scratch();
        setenv("XDG_DATA_HOME", scratch.file("user").c_str(), 1);
        if (!vesk::moveToDataFolder("SkyBrowserBench"))
            return nullptr;
        SDL_Window* shown = vesk::openToolDevice("benchmark", 1280, 800);
        if (!shown || !vesk::GUIDraw::init())
            return nullptr;
        Fixture* made = new Fixture();
        made->folder = scratch.file("skies");
        std::filesystem::create_directories(made->folder);
        for (int i = 0; i < sSkies; ++i) {
            const std::string name = made->folder + "/sky" + std::to_string(i) + ".cvsky";
            std::filesystem::copy_file("data/sky/Studio.cvsky", name);
        }
        made->window = new vesk::GraphicsWindowSDL(shown);
        made->editor = new vesk::Editor(*made->window);
        made->editor->mSkyBoxBrowser->mFolder = made->folder;
        return made;
    }();
    return sFixture;
}

void show(vesk::SkyBoxBrowser& browser)
{
    browser.setHidden(true);
    browser.setHidden(false);
    if (browser.getGrid().getChildCount() != sSkies)
        std::abort();
}

// Every file of the folder modified since the last showing.
void touchAll(Fixture& f)
{
    ++f.time;
    const timeval times[2] = {{f.time, 0}, {f.time, 0}};
    for (int i = 0; i < sSkies; ++i)
        utimes((f.folder + "/sky" + std::to_string(i) + ".cvsky").c_str(), times);
}

void SecondShowingBesideFirst(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no data folder or GL context");
        return;
    }
    vesk::SkyBoxBrowser& browser = *f->editor->mSkyBoxBrowser;
    const std::vector<double> totals = corvane_bench::compareSides(state, {[&browser] { show(browser); },
                                                                         [f, &browser] {
                                                                             touchAll(*f);
                                                                             show(browser);
                                                                         }});
    state.SetItemsProcessed(state.iterations() * sSkies);
    state.counters["first_ms"] = totals[1] * 1000.0 / double(state.iterations());
    state.counters["ratio"] = totals[0] / totals[1];
}

} // namespace

BENCHMARK(SecondShowingBesideFirst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
