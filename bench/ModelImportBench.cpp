// OBJ import: our reader up to its meshes beside tinyobjloader and Assimp,
// all timed in the same run (see BenchCompare.h) on a generated grid of
// about 3 million triangles as quads with positions, texture coordinates
// and normals. Our output is indexed and welded (one vertex per distinct
// corner), so tinyobjloader stands there twice: its LoadObj (triangulating)
// alone, and LoadObj followed by the usual indexing step that welds its
// corners into one vertex list and one index list, the like-for-like
// output; Assimp's ReadFile triangulates and joins identical vertices. The
// counters "vsTinyobjParse", "vsTinyobjIndexed" and "vsAssimp" are our time
// over theirs; the goals are at most 1, 0.5 and 0.2. Then the import with
// tangent frames (methods 0 and 1), and the hostile shapes beside a regular
// file of the same size ("ratio", goal at most 2): one polygon of a million
// corners (whose corners must all arrive), and ten thousand groups. Last,
// one large mesh as the editor imports it, its device buffers included
// (2,000,000 triangles on 1,002,001 vertices in one group), and the mesh
// buffer of that mesh alone. Last, a model of 100,000 one-triangle groups
// (two buffers each) imported under an address-space limit that never
// bites (16 GiB) beside without one: the counter "vsNoLimit" is the first
// over the second, goal at most 1.03. The files are written once into the
// build tree beside this program.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <sys/resource.h>
#include <tiny_obj_loader.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/OBJReader.h"
#include "corvane/scene/mesh/MeshBuffer.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"
#include "toolsupport/DataFolder.h"

namespace {

using corvane_bench::compareSides;

constexpr unsigned sGridSide = 1225;
// 2,000,000 triangles in one mesh of 1,002,001 vertices.
constexpr unsigned sLargeMeshSide = 1000;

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

struct TinyObj
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
};

TinyObj tinyobjParse(const std::string& path)
{
    TinyObj parsed;
    std::string warn, err;
    tinyobj::LoadObj(&parsed.attrib, &parsed.shapes, &parsed.materials, &warn, &err, path.c_str(), nullptr, true);
    return parsed;
}

struct TinyCornerHash
{
    size_t operator()(const tinyobj::index_t& c) const
    {
        return size_t(uint32_t(c.vertex_index)) * 0x9E3779B97F4A7C15ull ^ size_t(uint32_t(c.texcoord_index)) << 21 ^
               size_t(uint32_t(c.normal_index));
    }
};

struct TinyCornerEqual
{
    bool operator()(const tinyobj::index_t& a, const tinyobj::index_t& b) const
    {
        return a.vertex_index == b.vertex_index && a.texcoord_index == b.texcoord_index &&
               a.normal_index == b.normal_index;
    }
};

// The step every tinyobjloader user writes: one vertex (position, texture
// coordinate, normal) per distinct corner, and the triangle list over them.
void tinyobjIndex(const TinyObj& parsed)
{
    std::unordered_map<tinyobj::index_t, uint32_t, TinyCornerHash, TinyCornerEqual> numbers;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    for (const tinyobj::shape_t& shape : parsed.shapes) {
        numbers.reserve(shape.mesh.indices.size() / 4);
        indices.reserve(shape.mesh.indices.size());
        for (const tinyobj::index_t& corner : shape.mesh.indices) {
            const auto [at, added] = numbers.emplace(corner, uint32_t(numbers.size()));
            if (added) {
                const float* p = &parsed.attrib.vertices[3 * size_t(corner.vertex_index)];
                const float* t = &parsed.attrib.texcoords[2 * size_t(corner.texcoord_index)];
                const float* n = &parsed.attrib.normals[3 * size_t(corner.normal_index)];
                vertices.insert(vertices.end(), {p[0], p[1], p[2], t[0], t[1], n[0], n[1], n[2]});
            }
            indices.push_back(at->second);
        }
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
}

void BM_OBJGrid(benchmark::State& state)
{
    const std::string path = writeGrid("grid3m.obj", sGridSide);
    const std::vector<double> totals = compareSides(
        state, {[&] { ours(path); },
                [&] {
                    const TinyObj parsed = tinyobjParse(path);
                    benchmark::DoNotOptimize(parsed.shapes.data());
                },
                [&] { tinyobjIndex(tinyobjParse(path)); },
                [&] {
                    Assimp::Importer importer;
                    const aiScene* scene =
                        importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
                    benchmark::DoNotOptimize(scene);
                }});
    state.SetBytesProcessed(state.iterations() * int64_t(fileBytes(path)));
    state.SetItemsProcessed(state.iterations() * int64_t(2) * sGridSide * sGridSide);
    state.counters["vsTinyobjParse"] = totals[0] / totals[1];
    state.counters["vsTinyobjIndexed"] = totals[0] / totals[2];
    state.counters["vsAssimp"] = totals[0] / totals[3];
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
    constexpr uint32_t corners = 1000000;
    const std::string path = writeFan(corners);
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    vesk::OBJReader::readMeshes(stream, meshes);
    if (meshes.size() != 1 || meshes[0].mesh->mVertexCount != corners ||
        meshes[0].mesh->mIndexCount != 3 * (corners - 2))
        return state.SkipWithError("the polygon did not arrive with all its corners");
    meshes.clear();
    compareWithGrid(state, path);
}
BENCHMARK(BM_OBJMillionCornerPolygon)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OBJTenThousandGroups(benchmark::State& state)
{
    compareWithGrid(state, writeGroups(10000));
}
BENCHMARK(BM_OBJTenThousandGroups)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The mesh objects' buffers are made for the default material, whose
// shaders come from the data folder.
bool haveDeviceAndData()
{
    return vesk::moveToDataFolder("ModelImportBench") && corvane_bench::haveDevice();
}

void BM_ImportOneLargeMesh(benchmark::State& state)
{
    if (!haveDeviceAndData())
        return state.SkipWithError("no render device or data folder");
    const std::string path = writeGrid("grid2m.obj", sLargeMeshSide);
    const vesk::SmartReference<vesk::Scene> scene = new vesk::Scene();
    for (auto _ : state) {
        const vesk::SmartReference<vesk::SceneObject> group = vesk::ModelLoader::readFile(path.c_str(), scene.get(), 0);
        if (!group || scene->mRenderables.size() != 1)
            return state.SkipWithError("the import made no mesh buffer");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(2) * sLargeMeshSide * sLargeMeshSide);
}
BENCHMARK(BM_ImportOneLargeMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneLargeMeshBuffer(benchmark::State& state)
{
    if (!haveDeviceAndData())
        return state.SkipWithError("no render device or data folder");
    vesk::FileStream stream(writeGrid("grid2m.obj", sLargeMeshSide).c_str());
    std::vector<vesk::NamedMesh> meshes;
    if (!vesk::OBJReader::read(stream, 0, meshes) || meshes.size() != 1)
        return state.SkipWithError("the grid did not read as one mesh");
    const vesk::SmartReference<vesk::MaterialResource> material = vesk::MaterialResource::create(nullptr, nullptr);
    for (auto _ : state)
        if (!vesk::MeshBuffer::create(meshes[0].mesh, material))
            return state.SkipWithError("the device refused the buffer");
    state.SetItemsProcessed(state.iterations() * int64_t(2) * sLargeMeshSide * sLargeMeshSide);
}
BENCHMARK(BM_OneLargeMeshBuffer)->Unit(benchmark::kMillisecond)->Iterations(10);

// One triangle a group.
std::string writeTriangleGroups(const char* name, unsigned groups)
{
    const std::string path = besideProgram(name);
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
        return path;
    std::ofstream out(path, std::ios::binary);
    for (unsigned g = 0; g < groups; ++g)
        out << "g part" << g << "\nv " << g << " 0 0\nv " << g + 1 << " 0 0\nv " << g << " 1 0\nf -3 -2 -1\n";
    return path;
}

// The address-space limit (ulimit -v) while it lives: RLIM_INFINITY for none.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_AS, &mPrevious);
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        mSet = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &mPrevious); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool set() const { return mSet; }

private:
    rlimit mPrevious = {};
    bool mSet = false;
};

// The import into a scene of its own, as meshimport makes one; false when
// it made fewer mesh objects than groups.
bool importGroups(const std::string& path, unsigned groups, rlim_t limit)
{
    const AddressSpaceLimit scope(limit);
    const vesk::SmartReference<vesk::Scene> scene = new vesk::Scene();
    return scope.set() && vesk::ModelLoader::readFile(path.c_str(), scene.get(), 0) &&
           scene->mRenderables.size() == groups;
}

void BM_ImportManyGroupsUnderAnAddressSpaceLimit(benchmark::State& state)
{
    if (!haveDeviceAndData())
        return state.SkipWithError("no render device or data folder");
    constexpr unsigned groups = 100000;
    constexpr rlim_t limit = rlim_t(16) << 30;
    const std::string path = writeTriangleGroups("triangles100k.obj", groups);
    bool complete = true;
    const std::vector<double> totals =
        compareSides(state, {[&] { complete = importGroups(path, groups, limit) && complete; },
                             [&] { complete = importGroups(path, groups, RLIM_INFINITY) && complete; }});
    if (!complete)
        return state.SkipWithError("an import made fewer mesh objects than the file has groups");
    state.SetItemsProcessed(state.iterations() * int64_t(groups));
    state.counters["vsNoLimit"] = totals[0] / totals[1];
}
BENCHMARK(BM_ImportManyGroupsUnderAnAddressSpaceLimit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
