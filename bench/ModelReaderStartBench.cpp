// What the model reader's start costs a small import.
//
// BM_SmallImport: a small model of each of the library's formats (see
// BenchSmallModels.h) read up to its meshes through the reader, as
// ModelLoader imports, beside the same file read by the library inside this
// process: "reader_over_in_process" is the time through the reader over the
// in-process time, both within this one process (a whole import program's
// start and end are not in it; see meshimport_pairs.py for those). When the
// environment variable CORVANE_REFERENCE_READER names another build's
// reader program, that reader runs as a third side, and
// "reader_over_reference_reader" is the time through our reader over the
// time through that one.
//
// BM_ImportBesideHeldMemory: the same COLLADA import while this process
// holds the given MiB of memory it has written, followed by one write to
// each of those pages, as a program holding a large scene goes on after an
// import. The time is the import and the writes together; "import_ms" and
// "rewrite_ms" split it. Set the runs with 0 and 1536 MiB side by side: a
// start that copies the program's address space shows as the difference.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchSmallModels.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/FBXReader.h"
#include "corvane/scene/objects/ModelReaderProcess.h"

namespace {

struct SmallModel
{
    const char* format;
    const char* name;
};

const SmallModel sModels[] = {{"fbxa", "small.fbx"}, {"collada", "small.dae"}, {"3ds", "small.3ds"}};

const std::string& modelPath(size_t index)
{
    static std::vector<std::string> paths;
    if (paths.empty())
        for (const SmallModel& model : sModels)
            paths.push_back(corvane_bench::writeSmallModel(model.format, model.name));
    return paths[index];
}

bool inProcess(const std::string& path)
{
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    return vesk::FBXReader::read(stream, path.c_str(), 0, meshes) && !meshes.empty();
}

// Through the given reader program (empty: ours).
bool throughReader(const std::string& path, const std::string& program)
{
    vesk::ModelReaderProcess::setProgram(program);
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    vesk::ImportFailure failure;
    const bool read = vesk::ModelReaderProcess::read(stream, path.c_str(), 0, meshes, failure) && !meshes.empty();
    vesk::ModelReaderProcess::setProgram("");
    return read;
}

double timed(const std::function<bool()>& side)
{
    bool done = false;
    const double seconds = corvane_bench::timeOnce([&] { done = side(); });
    return done ? seconds : -1.0;
}

void BM_SmallImport(benchmark::State& state)
{
    const std::string& path = modelPath(size_t(state.range(0)));
    state.SetLabel(sModels[state.range(0)].name);
    if (path.empty()) {
        state.SkipWithError("the exporter could not write the model");
        return;
    }
    std::vector<corvane_bench::MeasuredSide> sides = {
        {[&] { return timed([&] { return throughReader(path, ""); }); }, "the import through the reader failed"},
        {[&] { return timed([&] { return inProcess(path); }); }, "the import in the program failed"}};
    const char* reference = std::getenv("CORVANE_REFERENCE_READER");
    if (reference && *reference)
        sides.push_back({[&] { return timed([&] { return throughReader(path, reference); }); },
                         "the import through the reference reader failed"});
    const std::vector<double> totals = corvane_bench::compareMeasuredSides(state, sides);
    if (totals.empty())
        return;
    state.counters["reader_over_in_process"] = totals[0] / totals[1];
    if (totals.size() > 2)
        state.counters["reader_over_reference_reader"] = totals[0] / totals[2];
}
BENCHMARK(BM_SmallImport)->DenseRange(0, 2)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImportBesideHeldMemory(benchmark::State& state)
{
    const std::string& path = modelPath(1);
    const size_t bytes = size_t(state.range(0)) << 20;
    std::vector<char> held(bytes, 1);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    double importSeconds = 0.0, rewriteSeconds = 0.0;
    for (auto _ : state) {
        const double imported = timed([&] { return throughReader(path, ""); });
        if (imported < 0.0) {
            state.SkipWithError("the import through the reader failed");
            return;
        }
        const double rewritten = corvane_bench::timeOnce([&] {
            for (size_t at = 0; at < bytes; at += page)
                held[at] = char(held[at] + 1);
        });
        benchmark::DoNotOptimize(held.data());
        importSeconds += imported;
        rewriteSeconds += rewritten;
        state.SetIterationTime(imported + rewritten);
    }
    state.counters["import_ms"] = 1000.0 * importSeconds / double(state.iterations());
    state.counters["rewrite_ms"] = 1000.0 * rewriteSeconds / double(state.iterations());
}
BENCHMARK(BM_ImportBesideHeldMemory)->Arg(0)->Arg(1536)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
