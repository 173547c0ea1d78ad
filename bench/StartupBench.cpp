// The whole program's start-up as a person meets it: build/corvane started
// under xvfb-run on a saved scene that holds the frame benchmark's
// million-triangle model under its panorama sky (imported and saved by the
// editor here, so the main camera frames the model), in a 1280 x 720 window
// (CORVANE_WINDOW_SIZE; CORVANE_ALWAYS_KEY makes it key, as no window
// manager gives it the focus), from the process's start to its first
// presented frame (the time the program logs with CORVANE_LOG_FIRST_FRAME=1,
// counted from the kernel's record of the start, in 10 ms ticks); three
// runs, the median, each program ended once it has logged. Startup reports
// it with the program's own split (process start to main, device and GUI
// set-up, scene read, sky, first render) as counters, in seconds.
//
// StartupBesideF3d sets both viewers going from the same OBJ and panorama
// to their first finished picture at the same size in the comparison loop
// of BenchCompare.h: each side once unmeasured, then three rounds, each side
// once a round, the side that goes first alternating; the counters are each
// side's mean over the rounds and "ratio", ours over f3d's of the rounds'
// totals (goal: at most 0.5). Our side
// counts making the scene from the OBJ (the editor's import, which frames
// the main camera, the panorama made into the sky, the scene file written;
// the program takes only scene files) plus the program's start to its first
// presented frame as above. f3d's side is its whole process under GNU time
// (--ssao --hdri, one picture written with --output, then it exits), so it
// also counts writing that picture and its exit. Both run with
// LP_NUM_THREADS=2. f3d and GNU time are not part of the default set-up:
// `./setup.sh --bench` installs them. Run from the build folder; the
// program's own log lines go to its log file, the editor's here to standard
// error (as in every benchmark), so --benchmark_format=json writes a report
// a JSON reader takes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "BenchCompare.h"
#include "BenchEditor.h"
#include "BenchLargeModel.h"
#include "BenchPrograms.h"
#include "BenchScratch.h"
#include "corvane/editor/app/Corvane.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/platform/services/ChildProcess.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"

extern char** environ;

namespace {

constexpr int sWidth = 1280, sHeight = 720;
constexpr int sRuns = 3;
const std::string sThreads = "2";
// A start that shows nothing by then has failed.
constexpr std::chrono::seconds sRunLimit(300);
constexpr std::chrono::milliseconds sPoll(5);
// How long an ended program may take to go.
constexpr std::chrono::seconds sEndLimit(20);

struct Inputs
{
    bool ready = false;
    std::string model;
    std::string panorama;
    std::string scene;
    // The comparison's scene, made anew from the OBJ in every round.
    std::string madeScene;
    // The program's per-user folder, with preferences that ask no update
    // host; the log is read from there.
    std::string home;
    std::string log;
};

// The editor the scenes are made in, kept until the process exits, as the
// application keeps its editor; null without a device.
vesk::Editor* sceneMaker()
{
    static vesk::Editor* const sEditor = [] {
        auto* session = new corvane_bench::EditorSession(sWidth, sHeight);
        return session->ready ? &session->editor() : nullptr;
    }();
    return sEditor;
}

// A new scene holding the model imported into the editor (which frames the
// main camera on it) under the panorama as its sky, saved as a scene file.
bool makeScene(const std::string& model, const std::string& panorama, const std::string& scene)
{
    vesk::Editor& editor = *sceneMaker();
    editor.newScene();
    return editor.importModel(model.c_str()) && editor.mScene->mSky->importImage(panorama.c_str()) &&
           editor.writeScene(scene.c_str());
}

const Inputs& inputs()
{
    static const Inputs sInputs = [] {
        Inputs made;
        if (!sceneMaker())
            return made;
        made.model = corvane_bench::writeLargeModel();
        made.panorama = corvane_bench::writePanorama();
        made.scene = corvane_bench::scratch().file("sheet1m.cvscene");
        made.madeScene = corvane_bench::scratch().file("made-from-obj.cvscene");
        made.home = corvane_bench::scratch().file("program-home");
        made.log = made.home + "/" + vesk::Corvane::sFolderName + "/log.txt";
        if (!vesk::EditorRunner::preparePreferences(made.home, corvane_bench::scratch().file("program-output")))
            return made;
        made.ready = makeScene(made.model, made.panorama, made.scene);
        return made;
    }();
    return sInputs;
}

// The program's own split of one start, in seconds.
struct FirstFrame
{
    double total = -1.0;
    std::array<double, 5> phases{};
};

// The program's line, once its log holds it.
bool readFirstFrame(const std::string& log, FirstFrame& frame)
{
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) {
        std::array<double, 5>& p = frame.phases;
        if (std::sscanf(line.c_str(),
                        "first full frame %lf s: process start %lf s, set-up %lf s, scene read %lf s, sky %lf s, "
                        "first render %lf s",
                        &frame.total, &p[0], &p[1], &p[2], &p[3], &p[4]) == 6)
            return true;
    }
    return false;
}

// Ends the group the started timeout leads, and reaps it.
void endGroup(pid_t leader)
{
    kill(-leader, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + sEndLimit;
    int status = 0;
    while (waitpid(leader, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-leader, SIGKILL);
            waitpid(leader, &status, 0);
            return;
        }
        std::this_thread::sleep_for(sPoll);
    }
}

// One start of the program on the scene until its first frame is logged,
// then the program is ended; a negative total when it failed.
FirstFrame runOurs(const Inputs& in, const std::string& scene)
{
    FirstFrame frame;
    std::error_code ignored;
    std::filesystem::remove(in.log, ignored);
    const std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                 "corvane").string();
    const std::vector<std::string> arguments = corvane_bench::underXvfb(
        sThreads, {"env", "XDG_DATA_HOME=" + in.home, "CORVANE_LOG_FIRST_FRAME=1",
                   "CORVANE_WINDOW_SIZE=" + std::to_string(sWidth) + "x" + std::to_string(sHeight),
                   // No window manager gives the window the focus.
                   "CORVANE_ALWAYS_KEY=1", program, scene});
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that ending it ends the server and the
    // program with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t leader = -1;
    const int spawned = posix_spawnp(&leader, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return frame;
    const auto deadline = std::chrono::steady_clock::now() + sRunLimit;
    int status = 0;
    while (!readFirstFrame(in.log, frame)) {
        if (std::chrono::steady_clock::now() > deadline || waitpid(leader, &status, WNOHANG) != 0) {
            frame.total = -1.0;
            break;
        }
        std::this_thread::sleep_for(sPoll);
    }
    endGroup(leader);
    return frame;
}

void Startup(benchmark::State& state)
{
    const Inputs& in = inputs();
    if (!in.ready)
        return state.SkipWithError("no GL device, data folder, model, panorama or scene file");
    if (!corvane_bench::onPath("xvfb-run"))
        return state.SkipWithError("xvfb-run is not installed");
    std::vector<FirstFrame> runs;
    for (auto _ : state) {
        for (int run = 0; run < sRuns; ++run) {
            runs.push_back(runOurs(in, in.scene));
            if (runs.back().total < 0.0)
                return state.SkipWithError("the program failed or logged no first frame");
        }
        std::sort(runs.begin(), runs.end(),
                  [](const FirstFrame& a, const FirstFrame& b) { return a.total < b.total; });
        state.SetIterationTime(runs[runs.size() / 2].total);
    }
    const FirstFrame& middle = runs[runs.size() / 2];
    const char* const names[] = {"processStart", "setUp", "sceneRead", "sky", "firstRender"};
    for (size_t i = 0; i < middle.phases.size(); ++i)
        state.counters[names[i]] = middle.phases[i];
    state.counters["seconds"] = middle.total;
}
BENCHMARK(Startup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One f3d run under GNU time, in seconds; negative when it failed or wrote
// no picture.
double runF3d(const Inputs& in)
{
    const std::string picture = corvane_bench::scratch().file("f3d.png");
    const std::string timing = corvane_bench::scratch().file("f3d-time.txt");
    std::error_code ignored;
    std::filesystem::remove(picture, ignored);
    std::vector<std::string> command = {"time", "-f", "%e", "-o", timing};
    const std::vector<std::string> f3d = corvane_bench::f3dOpening(in.model, in.panorama);
    command.insert(command.end(), f3d.begin(), f3d.end());
    command.insert(command.end(), {"--output", picture});
    vesk::ChildProcessDesc desc;
    desc.arguments = corvane_bench::underXvfb(sThreads, command);
    vesk::ChildProcess child;
    if (!child.start(desc))
        return -1.0;
    double seconds = -1.0;
    if (!child.wait(nullptr).exitedWith(0) || !std::filesystem::exists(picture) || !(std::ifstream(timing) >> seconds))
        return -1.0;
    return seconds;
}

// Our side from the OBJ: the scene made from it, then the program's start
// to its first frame, in seconds; a negative total when either failed.
struct FromModel
{
    double making = -1.0;
    double total = -1.0;
};

FromModel runOursFromModel(const Inputs& in)
{
    FromModel run;
    const auto start = std::chrono::steady_clock::now();
    if (!makeScene(in.model, in.panorama, in.madeScene))
        return run;
    run.making = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const FirstFrame frame = runOurs(in, in.madeScene);
    if (frame.total >= 0.0)
        run.total = run.making + frame.total;
    return run;
}

void StartupBesideF3d(benchmark::State& state)
{
    const Inputs& in = inputs();
    if (!in.ready)
        return state.SkipWithError("no GL device, data folder, model, panorama or scene file");
    if (!corvane_bench::onPath("f3d") || !corvane_bench::onPath("xvfb-run") || !corvane_bench::onPath("time"))
        return state.SkipWithError("f3d, GNU time or xvfb-run is not installed, so the comparison was not run: "
                                   "./setup.sh --bench installs them");
    // The scene making of every measured run, beside the unmeasured one's.
    std::vector<double> making;
    const std::vector<double> totals = corvane_bench::compareMeasuredSides(
        state, {{[&] {
                     const FromModel run = runOursFromModel(in);
                     making.push_back(run.making);
                     return run.total;
                 },
                 "our side failed: no scene made, or the program logged no first frame"},
                {[&] { return runF3d(in); }, "f3d failed (non-zero exit, timeout or no picture)"}});
    if (totals.empty())
        return;
    const double rounds = double(state.iterations());
    state.counters["oursSeconds"] = totals[0] / rounds;
    state.counters["sceneMakingSeconds"] = std::accumulate(making.begin() + 1, making.end(), 0.0) / rounds;
    state.counters["f3dSeconds"] = totals[1] / rounds;
    state.counters["ratio"] = totals[0] / totals[1];
    state.counters["rasterThreads"] = std::stod(sThreads);
}
BENCHMARK(StartupBesideF3d)->UseManualTime()->Iterations(sRuns)->Unit(benchmark::kMillisecond);

} // namespace
