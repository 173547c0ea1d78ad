// Tangent generation on smooth meshes of 1M and 4M triangles with a texture
// seam down the middle: each method whole, and the three phases of the
// MikkTSpace method (explode, generation, weld) apart. After the runs it
// prints each 4M time over its 1M time: linear work gives about 4, and the
// goal is at most 5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/mesh/TangentGeneratorMikk.h"

using vesk::Mesh;
using vesk::MeshDesc;
using vesk::MeshEditor;
using vesk::MikkTSpace;
using vesk::SmartReference;
using vesk::TangentGenerator;
using vesk::TangentGeneratorMikk;

namespace {

// Quads per row of the sheet; each row holds 2 * 1000 triangles, so the triangle count fixes the
// number of rows.
constexpr uint32_t sColumns = 1000;

// A wavy sheet of rows x 1000 quads; the column in the middle is a texture
// seam, its vertices doubled with another u.
SmartReference<Mesh> makeSheet(uint32_t triangles)
{
    // For example 1,000,000 triangles give 500 rows and 4,000,000 give 2000; a count that is not a
    // multiple of 2000 is rounded down.
    const uint32_t rows = triangles / (2 * sColumns);
    // 1001 vertex columns for 1000 quads, plus one more because the middle column is stored twice.
    const uint32_t perRow = sColumns + 2;
    MeshDesc desc;
    desc.vertexCount = (rows + 1) * perRow;
    desc.indexCount = rows * sColumns * 6;
    SmartReference<Mesh> mesh(new Mesh(desc));
    float* positions = mesh->allocAttrib(Mesh::ATTRIB_POSITION, 3);
    float* normals = mesh->allocAttrib(Mesh::ATTRIB_NORMAL, 3);
    float* texCoords = mesh->allocAttrib(Mesh::ATTRIB_TEXCOORD0, 2);
    for (uint32_t y = 0; y <= rows; ++y)
        for (uint32_t i = 0; i < perRow; ++i) {
            // Vertex slots 500 and 501 both map to grid column 500, so the two copies share
            // position and normal; every slot after them is shifted back by one.
            const uint32_t x = i <= sColumns / 2 ? i : i - 1;
            const size_t v = size_t(y) * perRow + i;
            const float fx = 0.01f * x, fy = 0.01f * y;
            // The partial derivatives of the height 0.2 sin(fx) cos(fy), so (-dx, -dy, 1) / l is
            // the sheet's unit normal.
            const float dx = 0.2f * std::cos(fx) * std::cos(fy), dy = -0.2f * std::sin(fx) * std::sin(fy);
            const float l = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float p[3] = {fx, fy, 0.2f * std::sin(fx) * std::cos(fy)}, n[3] = {-dx / l, -dy / l, 1.0f / l};
            std::copy(p, p + 3, positions + 3 * v);
            std::copy(n, n + 3, normals + 3 * v);
            // Slots right of the seam get u raised by 3, so the two copies of column 500 differ
            // only in u.
            texCoords[2 * v] = fx + (i > sColumns / 2 ? 3.0f : 0.0f);
            texCoords[2 * v + 1] = fy;
        }
    uint32_t* index = mesh->mIndices.get();
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < sColumns; ++x) {
            // Quads left of the middle use the left copy of the seam column and the rest start at
            // the right copy: quad 499 ends on slot 500, quad 500 begins at slot 501.
            const uint32_t i = x < sColumns / 2 ? x : x + 1;
            const uint32_t a = y * perRow + i, b = a + 1, c = b + perRow, d = a + perRow;
            // Two triangles a-b-c and a-c-d per quad, six indices each.
            const uint32_t quad[6] = {a, b, c, a, c, d};
            index = std::copy(quad, quad + 6, index);
        }
    return mesh;
}

SmartReference<Mesh> sheetOf(benchmark::State& state)
{
    // Sheets are built once per size argument and shared by every benchmark with that argument;
    // building happens before the timing loop starts.
    static std::map<int64_t, SmartReference<Mesh>> sSheets;
    SmartReference<Mesh>& sheet = sSheets[state.range(0)];
    if (!sheet)
        sheet = makeSheet(uint32_t(state.range(0)) * 1000000u);
    return sheet;
}

void Generate(benchmark::State& state, int method)
{
    const SmartReference<Mesh> sheet = sheetOf(state);
    // The generator is made once; each round generates anew from the same unchanged sheet.
    const SmartReference<TangentGenerator> generator = TangentGenerator::create(method);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator->generate(sheet).get());
}

void MikkExplode(benchmark::State& state)
{
    const SmartReference<Mesh> sheet = sheetOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshEditor::explode(sheet).get());
}

void MikkGeneration(benchmark::State& state)
{
    // Explode and attribute set-up happen once before the loop, so only genTangSpaceDefault is
    // timed.
    const SmartReference<Mesh> exploded = MeshEditor::explode(sheetOf(state));
    exploded->clearAttrib(Mesh::ATTRIB_TANGENT, 3);
    exploded->clearAttrib(Mesh::ATTRIB_BITANGENT, 3);
    MikkTSpace::Context context;
    context.interface = &TangentGeneratorMikk::sInterface;
    // The interface reads and writes the mesh through userData.
    context.userData = exploded.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(MikkTSpace::genTangSpaceDefault(&context));
}

void MikkWeld(benchmark::State& state)
{
    // The weld input is exploded once, so each round welds the same mesh.
    const SmartReference<Mesh> exploded = MeshEditor::explode(sheetOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshEditor::weld(exploded).get());
}

// Each 4M run over its 1M run.
void printRatios(const corvane_bench::TimesReporter& reporter)
{
    const std::map<std::string, double>& times = reporter.getTimes();
    for (const auto& [name, time] : times) {
        // Only names holding "/1/" are taken; each is paired with the same name with "/4/" in its
        // place, and one without a partner prints nothing.
        const size_t at = name.find("/1/");
        if (at == std::string::npos)
            continue;
        std::string large = name;
        large.replace(at, 3, "/4/");
        const auto found = times.find(large);
        if (found != times.end())
            std::printf("ratio 4M / 1M  %-40s %5.2f\n", name.substr(0, at).c_str(), found->second / time);
    }
}

} // namespace

// Every tangent method at 1M and 4M triangles.
BENCHMARK_CAPTURE(Generate, Veskarin, int(TangentGenerator::TANGENT_METHOD_BUILTIN))->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Generate, Maya, int(TangentGenerator::TANGENT_METHOD_MAYA))->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Generate, Max, int(TangentGenerator::TANGENT_METHOD_3DSMAX))->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Generate, Mikk, int(TangentGenerator::TANGENT_METHOD_MIKK))->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MikkExplode)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MikkGeneration)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MikkWeld)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // A main of its own, so the reporter holds every run's time when printRatios reads it after
    // all runs.
    benchmark::Initialize(&argc, argv);
    corvane_bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
