// The import library's formats in the program against through the model
// reader: a generated COLLADA file of 2,000,000 triangles (a grid of
// 1000 x 1000 quads given as triangles, with positions and normals) read up
// to its meshes, once by the library inside this process (FBXReader) and
// once by the reader program with its reply read here (the COLLADA index
// check, then ModelReaderProcess, as ModelLoader imports), both timed in
// the same run (see BenchCompare.h). "ratio" is the reader's time over the
// in-process time (goal at most 1.15).
//
// Memory, in MiB: "in_process_peak_MiB" is the resident memory the
// in-process read adds to this process; through the reader,
// "program_peak_MiB" is what reading the reply adds here and
// "reader_peak_MiB" the reader's own high-water mark (which it reports
// itself: a parent cannot read it once the reader has ended, and the
// children's usage of a process counts what a started child shared with its
// parent). The two peaks come at different times, so their sum says nothing
// of the import as a whole: "sum_peak_MiB" is the highest sum of both
// processes' resident memory at one moment, sampled while both run (this
// process above what it held before, the reader whole), beside the sampled
// peaks of each ("program_sampled_MiB", "reader_sampled_MiB"), and
// "sum_over_in_process" that sum over the in-process peak (goal at most
// 1.10). The file is written once into the build tree beside this program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchScratch.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/ColladaIndexCheck.h"
#include "corvane/scene/import/FBXReader.h"
#include "corvane/scene/objects/ModelReaderProcess.h"

namespace {

constexpr unsigned sSide = 1000;
// The file the reader leaves its peak in.
constexpr const char* sPeakVariable = "CORVANE_READER_PEAK_FILE";

std::string writeGrid()
{
    const std::string path = corvane_bench::besideProgram("grid2m.dae");
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
        return path;
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        const unsigned vertices = (sSide + 1) * (sSide + 1);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
               "<library_geometries><geometry id=\"grid\"><mesh>\n"
               "<source id=\"pos\"><float_array id=\"pos-array\" count=\""
            << 3 * vertices << "\">";
        for (unsigned y = 0; y <= sSide; ++y)
            for (unsigned x = 0; x <= sSide; ++x)
                out << x << ' ' << y << ' ' << ((x * 7 + y * 3) % 11) * 0.01f << ' ';
        out << "</float_array>\n<technique_common><accessor source=\"#pos-array\" count=\"" << vertices
            << "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
               "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
               "<source id=\"nrm\"><float_array id=\"nrm-array\" count=\"3\">0 0 1</float_array>\n"
               "<technique_common><accessor source=\"#nrm-array\" count=\"1\" stride=\"3\"><param name=\"X\" "
               "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
               "</technique_common></source>\n"
               "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n"
               "<triangles count=\""
            << 2 * sSide * sSide
            << "\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
               "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/><p>";
        for (unsigned y = 0; y < sSide; ++y)
            for (unsigned x = 0; x < sSide; ++x) {
                const unsigned a = y * (sSide + 1) + x, b = a + 1, c = a + sSide + 1, d = c + 1;
                out << a << " 0 " << b << " 0 " << d << " 0 " << a << " 0 " << d << " 0 " << c << " 0 ";
            }
        out << "</p></triangles>\n</mesh></geometry></library_geometries>\n"
               "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"n\" name=\"grid\"><instance_geometry "
               "url=\"#grid\"/></node></visual_scene></library_visual_scenes>\n"
               "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
    }
    std::filesystem::rename(part, path);
    return path;
}

bool inProcess(const std::string& path)
{
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    return vesk::FBXReader::read(stream, path.c_str(), 0, meshes) && meshes.size() == 1;
}

bool throughReader(const std::string& path)
{
    vesk::FileStream stream(path.c_str());
    std::vector<vesk::NamedMesh> meshes;
    vesk::ImportFailure failure;
    return vesk::ColladaIndexCheck::check(stream) &&
           vesk::ModelReaderProcess::read(stream, path.c_str(), 0, meshes, failure) && meshes.size() == 1;
}

// The seconds of one side, negative when it failed.
double timed(bool (*side)(const std::string&), const std::string& path)
{
    bool done = false;
    const double seconds = corvane_bench::timeOnce([&] { done = side(path); });
    return done ? seconds : -1.0;
}

void BM_ColladaImport2M(benchmark::State& state)
{
    const std::string path = writeGrid();
    const std::vector<double> totals = corvane_bench::compareMeasuredSides(
        state, {{[&] { return timed(throughReader, path); }, "the import through the reader failed"},
                {[&] { return timed(inProcess, path); }, "the import in the program failed"}});
    if (totals.empty())
        return;
    state.counters["ratio"] = totals[0] / totals[1];
    const std::string peakFile = corvane_bench::scratch().file("reader-peak");
    setenv(sPeakVariable, peakFile.c_str(), 1);
    const double programPeak = corvane_bench::addedPeakMiB([&] { throughReader(path); });
    unsetenv(sPeakVariable);
    const double readerPeak = corvane_bench::statusFileMiB(peakFile, "VmHWM:");
    const corvane_bench::SampledPeaks sampled = corvane_bench::sampledPeaksMiB([&] { throughReader(path); });
    const double inProcessPeak = corvane_bench::addedPeakMiB([&] { inProcess(path); });
    state.counters["program_peak_MiB"] = programPeak;
    state.counters["reader_peak_MiB"] = readerPeak;
    state.counters["sum_peak_MiB"] = sampled.sum;
    state.counters["program_sampled_MiB"] = sampled.self;
    state.counters["reader_sampled_MiB"] = sampled.children;
    state.counters["in_process_peak_MiB"] = inProcessPeak;
    state.counters["sum_over_in_process"] = sampled.sum / inProcessPeak;
    if (readerPeak <= 0.0)
        state.SkipWithError("the reader left no peak");
}
BENCHMARK(BM_ColladaImport2M)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
