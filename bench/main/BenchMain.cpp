// Every benchmark program's main: Google Benchmark's own, with the program's
// log lines moved to standard error first, so that standard output holds the
// report alone (--benchmark_format=json writes a file a JSON reader takes).
// A program with a main of its own links none of this.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "corvane/platform/core/Log.h"

int main(int argc, char** argv)
{
    vesk::Log::setConsoleOut(stderr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
