// Scenes of many objects: reading scene files of 10,000 and 100,000 sibling
// mesh objects of one triangle each (from memory, their device buffers
// made), and importing OBJ files of 10,000 and 100,000 groups of one face
// each into a scene. Goal: 100,000 objects take at most 12 times as long as
// 10,000 (linear); the quotients of the median times are printed at the end.
// Then the peak memory that reading one such object adds, split into the
// device's part (its MeshBuffer: three buffers and two layouts, made alone
// for as many meshes) and the rest (our objects, meshes and records).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchScratch.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/import/OBJReader.h"
#include "corvane/scene/mesh/MeshBuffer.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"

namespace {

using vesk::Scene;
using vesk::SmartReference;

constexpr int sFew = 10000;
constexpr int sMany = 100000;

// The seconds of every timed iteration, by benchmark and object count.
std::map<std::string, std::map<int, std::vector<double>>>& times()
{
    static std::map<std::string, std::map<int, std::vector<double>>> sTimes;
    return sTimes;
}

const char* const sTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

SmartReference<vesk::Mesh> triangle()
{
    vesk::MemoryReadStream stream(sTriangle, int64_t(std::char_traits<char>::length(sTriangle)));
    std::vector<vesk::NamedMesh> meshes;
    vesk::OBJReader::read(stream, 0, meshes);
    return meshes.at(0).mesh;
}

// The file of a scene whose root holds count mesh objects beside its sky
// and camera.
const std::string& sceneFile(int count)
{
    static std::map<int, std::string> sFiles;
    std::string& file = sFiles[count];
    if (!file.empty())
        return file;
    const SmartReference<Scene> scene = new Scene();
    scene->reset();
    const SmartReference<vesk::Mesh> mesh = triangle();
    for (int i = 0; i < count; ++i) {
        SmartReference<vesk::MeshSceneObject> object = new vesk::MeshSceneObject(scene.get());
        object->mName = "part" + std::to_string(i);
        object->setMesh(mesh, SmartReference<vesk::MaterialResource>(), 0);
        scene->addObject(object.get());
    }
    vesk::MemoryWriteStream stream(1 << 20, 1 << 20);
    vesk::Serializer out(stream);
    scene->write(out);
    file.assign(reinterpret_cast<const char*>(stream.getData()), size_t(stream.length()));
    scene->clear();
    return file;
}

// An OBJ file of count groups of one triangle each.
std::string objFile(int count)
{
    const std::string path = corvane_bench::scratch().file(("groups" + std::to_string(count) + ".obj").c_str());
    std::ofstream out(path, std::ios::binary);
    for (int g = 0; g < count; ++g)
        out << "g part" << g << "\nv " << g << " 0 0\nv " << g + 1 << " 0 0\nv " << g << " 1 0\nf -3 -2 -1\n";
    return path;
}

void readScene(Scene& scene, const std::string& file)
{
    vesk::MemoryReadStream stream(file.data(), int64_t(file.size()));
    vesk::Serializer in(stream);
    if (!scene.read(in))
        std::abort();
}

// Times work after each untimed preparation.
template <typename Prepare, typename Work>
void timeEach(benchmark::State& state, const char* name, Prepare prepare, Work work)
{
    std::vector<double>& seconds = times()[name][int(state.range(0))];
    for (auto _ : state) {
        prepare();
        const double taken = corvane_bench::timeOnce(work);
        seconds.push_back(taken);
        state.SetIterationTime(taken);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadScene(benchmark::State& state)
{
    if (!corvane_bench::haveDevice())
        return state.SkipWithError("no GL device");
    const std::string& file = sceneFile(int(state.range(0)));
    const SmartReference<Scene> scene = new Scene();
    timeEach(
        state, "ReadScene", [&] { scene->clear(); }, [&] { readScene(*scene, file); });
}
// The smaller runs repeat more often: their median is the noisier term of
// the quotient on a shared machine.
BENCHMARK(ReadScene)->Arg(sFew)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(ReadScene)->Arg(sMany)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void ImportOBJ(benchmark::State& state)
{
    if (!corvane_bench::haveDevice())
        return state.SkipWithError("no GL device");
    const std::string path = objFile(int(state.range(0)));
    const SmartReference<Scene> scene = new Scene();
    timeEach(
        state, "ImportOBJ", [&] { scene->reset(); },
        [&] { scene->addObject(vesk::ModelLoader::readFile(path.c_str(), scene.get(), 0)); });
}
BENCHMARK(ImportOBJ)->Arg(sFew)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(ImportOBJ)->Arg(sMany)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Bytes per object: the whole read, and the device buffers alone.
void PeakMemoryPerObject(benchmark::State& state)
{
    if (!corvane_bench::haveDevice())
        return state.SkipWithError("no GL device");
    const int count = int(state.range(0));
    const std::string& file = sceneFile(count);
    for (auto _ : state) {
        const SmartReference<Scene> scene = new Scene();
        const double whole = corvane_bench::addedPeakMiB([&] { readScene(*scene, file); });
        scene->clear();
        const SmartReference<vesk::Mesh> mesh = triangle();
        const SmartReference<vesk::MaterialResource> material = vesk::MaterialResource::create(nullptr, nullptr);
        std::vector<SmartReference<vesk::MeshBuffer>> buffers;
        buffers.reserve(size_t(count));
        const double device = corvane_bench::addedPeakMiB([&] {
            for (int i = 0; i < count; ++i)
                buffers.push_back(vesk::MeshBuffer::create(mesh, material));
        });
        const double perObject = 1048576.0 / count;
        state.counters["total_B"] = whole * perObject;
        state.counters["device_B"] = device * perObject;
        state.counters["ours_B"] = (whole - device) * perObject;
    }
}
BENCHMARK(PeakMemoryPerObject)->Arg(sMany)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [name, byCount] : times()) {
        const auto few = byCount.find(sFew), many = byCount.find(sMany);
        if (few != byCount.end() && many != byCount.end())
            std::printf("%s: %d objects take %.2f times as long as %d (goal at most 12)\n", name.c_str(), sMany,
                        corvane_bench::median(many->second) / corvane_bench::median(few->second), sFew);
    }
    benchmark::Shutdown();
    return 0;
}
