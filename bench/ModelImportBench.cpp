// OBJ import: our reader up to its meshes beside tinyobjloader's LoadObj
// (triangulating) and Assimp's ReadFile (triangulating and joining
// identical vertices), all three timed in the same run (see BenchCompare.h)
// on a generated grid of about 3 million triangles as quads with positions,
// texture coordinates and normals. The counters "vsTinyobj" and "vsAssimp"
// are our time over theirs; the goals are at most 0.5 and 0.2. Then the
// import with tangent frames (methods 0 and 1), and the hostile shapes
// beside a regular file of the same size ("ratio", goal at most 2): one
// polygon of a million corners, and ten thousand groups. The files are
// written once into the build tree beside this program.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <tiny_obj_loader.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/OBJReader.h"

namespace {

using corvane_bench::compareSides;

constexpr unsigned sGridSide = 1225;

std::string besideProgram(const char* name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// A square grid of side x side quads; the file is kept between runs.
std::string writeGrid(const char* name, unsigned side)
{
    const std::string path = besideProgram(name);
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
        return path;
    std::ofstream out(path, std::ios::binary);
    const unsigned points = side + 1;
    for (unsigned y = 0; y < points; ++y)
        for (unsigned x = 0; x < points; ++x)
            out << "v " << x * 0.01 << " " << y * 0.01 << " " << ((x * 7 + y * 3) % 11) * 0.001 << "\n"
                << "vt " << double(x) / side << " " << double(y) / side << "\n"
                << "vn 0 0 1\n";
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const unsigned a = y * points + x + 1, b = a + 1, c = b + points, d = a + points;
            out << "f " << a << "/" << a << "/" << a << " " << b << "/" << b << "/" << b << " " << c << "/" << c
                << "/" << c << " " << d << "/" << d << "/" << d << "\n";
        }
    }
    return path;
}

std::string writeFan(uint64_t corners)
{
    const std::string path = besideProgram("fan1m.obj");
    std::ofstream out(path, std::ios::binary);
    for (uint64_t i = 0; i < corners; ++i)
        out << "v " << i % 1000 << " " << i / 1000 << " 0\n";
    out << "f";
    for (uint64_t i = 1; i <= corners; ++i)
        out << " " << i;
    out << "\n";
    return path;
}

std::string writeGroups(unsigned groups)
{
    const std::string path = besideProgram("groups10k.obj");
    std::ofstream out(path, std::ios::binary);
    for (unsigned g = 0; g < groups; ++g) {
        out << "g part" << g << "\n";
        for (unsigned q = 0; q < 8; ++q)
            out << "v " << g << " " << q << " 0\nv " << g + 1 << " " << q << " 0\nv " << g + 1 << " " << q + 1
                << " 0\nv " << g << " " << q + 1 << " 0\nf -4 -3 -2 -1\n";
    }
    return path;
}

uint64_t fileBytes(const std::string& path) { return std::filesystem::file_size(path); }

void ours(const std::string& path)
{
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    vesk::OBJReader::readMeshes(stream, meshes);
    benchmark::DoNotOptimize(meshes.data());
}

void oursWithFrames(const std::string& path, int method)
{
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    vesk::OBJReader::read(stream, method, meshes);
    benchmark::DoNotOptimize(meshes.data());
}

void BM_OBJGrid(benchmark::State& state)
{
    const std::string path = writeGrid("grid3m.obj", sGridSide);
    const std::vector<double> totals = compareSides(
        state, {[&] { ours(path); },
                [&] {
                    tinyobj::attrib_t attrib;
                    std::vector<tinyobj::shape_t> shapes;
                    std::vector<tinyobj::material_t> materials;
                    std::string warn, err;
                    tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr, true);
                    benchmark::DoNotOptimize(shapes.data());
                },
                [&] {
                    Assimp::Importer importer;
                    const aiScene* scene =
                        importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
                    benchmark::DoNotOptimize(scene);
                }});
    state.SetBytesProcessed(state.iterations() * int64_t(fileBytes(path)));
    state.SetItemsProcessed(state.iterations() * int64_t(2) * sGridSide * sGridSide);
    state.counters["vsTinyobj"] = totals[0] / totals[1];
    state.counters["vsAssimp"] = totals[0] / totals[2];
}
BENCHMARK(BM_OBJGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OBJGridTangents(benchmark::State& state)
{
    const std::string path = writeGrid("grid3m.obj", sGridSide);
    const int method = int(state.range(0));
    for (auto _ : state)
        oursWithFrames(path, method);
    state.SetItemsProcessed(state.iterations() * int64_t(2) * sGridSide * sGridSide);
}
BENCHMARK(BM_OBJGridTangents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// A hostile shape beside a regular grid of at least the same size: the
// ratio is per byte.
void compareWithGrid(benchmark::State& state, const std::string& path)
{
    const uint64_t bytes = fileBytes(path);
    // A grid quad takes about 130 bytes with its vertex.
    const unsigned side = unsigned(std::sqrt(double(bytes) / 130.0)) + 1;
    const std::string grid = writeGrid(("grid" + std::to_string(side) + ".obj").c_str(), side);
    const std::vector<double> totals = compareSides(state, {[&] { ours(path); }, [&] { ours(grid); }});
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    state.counters["ratio"] = (totals[0] / double(bytes)) / (totals[1] / double(fileBytes(grid)));
}

void BM_OBJMillionCornerPolygon(benchmark::State& state)
{
    compareWithGrid(state, writeFan(1000000));
}
BENCHMARK(BM_OBJMillionCornerPolygon)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OBJTenThousandGroups(benchmark::State& state)
{
    compareWithGrid(state, writeGroups(10000));
}
BENCHMARK(BM_OBJTenThousandGroups)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
