// Peak memory of an OBJ import by group: one-triangle groups (each `g` line
// its own mesh object) beside the same triangles in one group. Each case
// runs in a child process of its own, forked before this process touches
// the render device, because the peak resident size only grows within a
// process. The child opens the device, notes its resident size, imports
// the file onto a scene as the editor does (ModelLoader::readFile), and
// reports its peak above that; "bytes_per_triangle" is that peak over the
// triangle count. The split: ReadGroupsMeshesOnly runs the OBJ reader
// alone (its working lists and the CPU meshes it returns), and
// GroupBuffersOnly makes a mesh buffer for each of those meshes after they
// are read (the buffer records, and the driver's buffers and vertex
// arrays, nearly all of it); the rest of ImportGroups is the mesh objects.
// The files are written once into the build tree beside this program.
// RenderModelBesideItsScene runs the tools as a user would: render of the
// large sheet model straight, and of the scene meshimport saves from it,
// each a process whose peak resident size is what /usr/bin/time reports;
// "ratio" is the first over the second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchLargeModel.h"
#include "BenchScratch.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/scene/import/OBJReader.h"
#include "corvane/scene/mesh/MeshBuffer.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"

namespace {

using corvane_bench::besideProgram;
using corvane_bench::statusMiB;

// Triangles apart from each other, each in a group of its own or all in
// one.
std::string writeTriangles(unsigned triangles, bool grouped)
{
    const std::string path =
        besideProgram(((grouped ? "groups" : "triangles") + std::to_string(triangles) + ".obj").c_str());
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
        return path;
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        for (unsigned t = 0; t < triangles; ++t) {
            if (grouped)
                out << "g part" << t << "\n";
            out << "v " << t << " 0 0\nv " << t + 1 << " 0 0\nv " << t << " 1 0\nf -3 -2 -1\n";
        }
    }
    std::filesystem::rename(part, path);
    return path;
}

// What the child does, from its start to its peak.
bool importWhole(const std::string& path)
{
    if (!corvane_bench::haveDevice())
        return false;
    vesk::SmartReference<vesk::Scene> scene = new vesk::Scene();
    const double before = statusMiB("VmRSS:");
    const vesk::SmartReference<vesk::SceneObject> group = vesk::ModelLoader::readFile(path.c_str(), scene.get(), 0);
    const double peak = statusMiB("VmHWM:") - before;
    return group && std::fwrite(&peak, sizeof(peak), 1, stdout) == 1;
}

bool readMeshesOnly(const std::string& path)
{
    const double before = statusMiB("VmRSS:");
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    const bool read = vesk::OBJReader::read(stream, 0, meshes);
    const double peak = statusMiB("VmHWM:") - before;
    return read && !meshes.empty() && std::fwrite(&peak, sizeof(peak), 1, stdout) == 1;
}

// One mesh buffer per mesh read, as the mesh objects make them.
bool buffersOnly(const std::string& path)
{
    if (!corvane_bench::haveDevice())
        return false;
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    if (!vesk::OBJReader::read(stream, 0, meshes))
        return false;
    const vesk::SmartReference<vesk::MaterialResource> material = vesk::MaterialResource::create(nullptr, nullptr);
    std::vector<vesk::SmartReference<vesk::MeshBuffer>> buffers;
    buffers.reserve(meshes.size());
    const double before = statusMiB("VmRSS:");
    for (const vesk::NamedMesh& named : meshes)
        buffers.push_back(vesk::MeshBuffer::create(named.mesh, material));
    const double peak = statusMiB("VmHWM:") - before;
    return buffers.back() && std::fwrite(&peak, sizeof(peak), 1, stdout) == 1;
}

// The child's peak above its start, in MiB, through a pipe; negative when
// the child failed.
double peakInChild(bool (*work)(const std::string&), const std::string& path)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1.0;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (dup2(channel[1], STDOUT_FILENO) < 0)
            _exit(1);
        const bool done = work(path);
        std::fflush(stdout);
        _exit(done ? 0 : 1);
    }
    close(channel[1]);
    double peak = -1.0;
    if (child < 0 || read(channel[0], &peak, sizeof(peak)) != ssize_t(sizeof(peak)))
        peak = -1.0;
    close(channel[0]);
    int status = 0;
    if (child > 0 && (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        peak = -1.0;
    return peak;
}

void measure(benchmark::State& state, bool (*work)(const std::string&), bool grouped)
{
    const unsigned triangles = unsigned(state.range(0));
    const std::string path = writeTriangles(triangles, grouped);
    double peak = 0.0;
    for (auto _ : state)
        peak = peakInChild(work, path);
    if (peak < 0.0)
        return state.SkipWithError("the import failed in the child");
    state.counters["peak_MiB"] = peak;
    state.counters["bytes_per_triangle"] = peak * 1048576.0 / triangles;
}

void BM_ImportGroups(benchmark::State& state) { measure(state, importWhole, true); }
BENCHMARK(BM_ImportGroups)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportOneGroup(benchmark::State& state) { measure(state, importWhole, false); }
BENCHMARK(BM_ImportOneGroup)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadGroupsMeshesOnly(benchmark::State& state) { measure(state, readMeshesOnly, true); }
BENCHMARK(BM_ReadGroupsMeshesOnly)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GroupBuffersOnly(benchmark::State& state) { measure(state, buffersOnly, true); }
BENCHMARK(BM_GroupBuffersOnly)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak resident size of a tool run to its end, in MiB; negative when it
// fails.
double toolPeakMiB(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_RenderModelBesideItsScene(benchmark::State& state)
{
    const std::string model = corvane_bench::writeLargeModel();
    const std::string tools = besideProgram("../tools/");
    const std::string scene = corvane_bench::scratch().file("sheet.cvscene");
    const std::string picture = corvane_bench::scratch().file("sheet.png");
    double straight = -1.0, saved = -1.0;
    for (auto _ : state) {
        if (toolPeakMiB({tools + "meshimport", model, scene}) < 0.0)
            return state.SkipWithError("meshimport failed");
        straight = toolPeakMiB({tools + "render", model, picture});
        saved = toolPeakMiB({tools + "render", scene, picture});
    }
    if (straight < 0.0 || saved < 0.0)
        return state.SkipWithError("render failed");
    state.counters["model_MiB"] = straight;
    state.counters["scene_MiB"] = saved;
    state.counters["ratio"] = straight / saved;
}
BENCHMARK(BM_RenderModelBesideItsScene)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
