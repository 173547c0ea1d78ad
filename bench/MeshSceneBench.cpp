// Scenes of big meshes to and from scene files: about 200 MB (three meshes
// of 800,000 vertices with positions, normals, tangents, bitangents and two
// texture sets) written with Scene::write and read back, each beside the
// plain copy of the same bytes in the same run (see BenchCompare.h):
// writing to memory (a stream given its final capacity) beside memcpy into
// a fresh buffer, writing to a file beside fwrite; reading the mesh blocks
// alone beside memcpy, and the whole Scene::read with its GPU buffers from
// memory beside memcpy and from a file beside fread. The counter "ratio" is
// ours over the copy; the goal for writing and for reading the mesh blocks
// is at most 1.5. Both sides allocate what they fill, and both get their
// blocks from the heap's warm memory (see keepFreedMemory), so that neither
// pays page faults the other does not. A save as the editor makes it (a
// temporary file, its bytes put on the disk, renamed over the old file,
// the folder put on the disk) is timed beside the same write and rename
// without putting anything on the disk: the counter "ratio" is then what
// surviving a power cut costs. Weld and explode at 1M and 4M triangles are timed by
// TangentGeneratorBench (MikkWeld, MikkExplode).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchMeshScene.h"
#include "BenchScratch.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"

namespace {

using corvane_bench::compareWithRatio;
using corvane_bench::scratch;
using vesk::Mesh;
using vesk::SmartReference;

using corvane_bench::sMeshSceneMeshes;

struct Fixture
{
    SmartReference<vesk::Scene> scene;
    // The scene file, and the mesh blocks of each mesh alone.
    std::string bytes;
    std::vector<std::string> meshBlocks;
    std::string path;
};

const Fixture& fixture()
{
    static const std::unique_ptr<Fixture> sFixture = [] {
        auto f = std::make_unique<Fixture>();
        if (!corvane_bench::haveDevice() || !corvane_bench::keepFreedMemory())
            std::abort();
        f->scene = corvane_bench::makeMeshScene([&f](const SmartReference<Mesh>& mesh) {
            f->meshBlocks.push_back(corvane_bench::writtenBytes(
                [&mesh](vesk::Serializer& out) { vesk::ModelLoader::writeMesh(out, mesh); }));
        });
        f->bytes = corvane_bench::writtenBytes([&f](vesk::Serializer& out) { f->scene->write(out); });
        f->path = scratch().file("meshes.cvscene");
        vesk::FileStream file(f->path.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
        file.write(f->bytes.data(), int64_t(f->bytes.size()));
        std::printf("scene file of %.1f MB\n", double(f->bytes.size()) / 1e6);
        return f;
    }();
    return *sFixture;
}

// A copy of the bytes into a buffer just allocated, as a reader's would be.
void copyFresh(const std::string& bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.get());
}

void WriteToMemory(benchmark::State& state)
{
    const Fixture& f = fixture();
    compareWithRatio(
        state, int64_t(f.bytes.size()), 1,
        [&f] {
            vesk::MemoryWriteStream stream(int64_t(f.bytes.size()), 1 << 20);
            vesk::Serializer out(stream);
            f.scene->write(out);
        },
        [&f] { copyFresh(f.bytes); });
}

void WriteToFile(benchmark::State& state)
{
    const Fixture& f = fixture();
    const std::string ours = scratch().file("written.cvscene"), copy = scratch().file("copy.bin");
    compareWithRatio(
        state, int64_t(f.bytes.size()), 1,
        [&f, &ours] {
            vesk::FileStream file(ours.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
            vesk::Serializer out(file);
            f.scene->write(out);
        },
        [&f, &copy] {
            FILE* file = std::fopen(copy.c_str(), "wb");
            std::fwrite(f.bytes.data(), 1, f.bytes.size(), file);
            std::fclose(file);
        });
}

void SaveDurably(benchmark::State& state)
{
    const Fixture& f = fixture();
    const std::string ours = scratch().file("saved.cvscene"), quick = scratch().file("quick.cvscene");
    const std::string quickTemporary = quick + ".part";
    compareWithRatio(
        state, int64_t(f.bytes.size()), 1,
        [&f, &ours] {
            vesk::FileReplacement file;
            if (!file.open(ours.c_str()))
                std::abort();
            vesk::Serializer out(file.getStream());
            if (!file.commit(f.scene->write(out)))
                std::abort();
        },
        [&f, &quick, &quickTemporary] {
            vesk::FileStream file(quickTemporary.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
            vesk::Serializer out(file);
            if (!f.scene->write(out) || !file.close() || std::rename(quickTemporary.c_str(), quick.c_str()) != 0)
                std::abort();
        });
}

void ReadMeshBlocks(benchmark::State& state)
{
    const Fixture& f = fixture();
    int64_t total = 0;
    for (const std::string& blocks : f.meshBlocks)
        total += int64_t(blocks.size());
    compareWithRatio(
        state, total, sMeshSceneMeshes,
        [&f] {
            for (const std::string& blocks : f.meshBlocks) {
                vesk::MemoryReadStream stream(blocks.data(), int64_t(blocks.size()));
                vesk::Serializer in(stream);
                benchmark::DoNotOptimize(vesk::ModelLoader::readMesh(in).get());
            }
        },
        [&f] {
            for (const std::string& blocks : f.meshBlocks)
                copyFresh(blocks);
        });
}

void ReadSceneFromMemory(benchmark::State& state)
{
    const Fixture& f = fixture();
    const SmartReference<vesk::Scene> scene = new vesk::Scene();
    compareWithRatio(
        state, int64_t(f.bytes.size()), 1,
        [&f, &scene] {
            vesk::MemoryReadStream stream(f.bytes.data(), int64_t(f.bytes.size()));
            vesk::Serializer in(stream);
            scene->read(in);
        },
        [&f] { copyFresh(f.bytes); });
}

void ReadSceneFromFile(benchmark::State& state)
{
    const Fixture& f = fixture();
    const SmartReference<vesk::Scene> scene = new vesk::Scene();
    compareWithRatio(
        state, int64_t(f.bytes.size()), 1,
        [&f, &scene] {
            vesk::FileStream file(f.path.c_str(), vesk::FileStream::OPEN_MODE_READ);
            vesk::Serializer in(file);
            scene->read(in);
        },
        [&f] {
            std::unique_ptr<char[]> copy(new char[f.bytes.size()]);
            FILE* file = std::fopen(f.path.c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(copy.get(), 1, f.bytes.size(), file));
            std::fclose(file);
        });
}

} // namespace

BENCHMARK(WriteToMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WriteToFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveDurably)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadMeshBlocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadSceneFromMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadSceneFromFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
