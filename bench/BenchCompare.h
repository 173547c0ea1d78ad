// Side-by-side timing of our code and its reference, and the resident
// memory a call adds, for the benchmarks that compare with a library.
//
// The machine the benchmarks run on is shared and noisy, and whichever side
// runs first in a round pays for what the round before left behind (cache,
// page cache, the allocator's free lists). So every side runs once unmeasured,
// then every iteration measures each side once, the side that starts moving
// round by one each iteration; ratios are taken of the totals over the same
// iterations. compareMeasuredSides is that loop, for every comparison.
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace corvane_bench {

using Side = std::function<void()>;

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

inline double timeOnce(const Side& side)
{
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    side();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A side that measures itself (from a program's own log, another
// program's timer): its seconds, negative when it failed, and the
// benchmark's error for that case.
struct MeasuredSide
{
    std::function<double()> measure;
    std::string failure;
};

// Seconds each side measured over all iterations. Side 0 is ours: its
// seconds are the iteration's time (for benchmarks with UseManualTime).
// Empty, the benchmark skipped with the side's error, once a side fails: a
// failed side is an error, never a ratio.
inline std::vector<double> compareMeasuredSides(benchmark::State& state, const std::vector<MeasuredSide>& sides)
{
    for (const MeasuredSide& side : sides)
        if (side.measure() < 0.0) {
            state.SkipWithError(side.failure.c_str());
            return {};
        }
    std::vector<double> totals(sides.size(), 0.0);
    size_t first = 0;
    for (auto _ : state) {
        double ours = 0.0;
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t index = (first + k) % sides.size();
            const double seconds = sides[index].measure();
            if (seconds < 0.0) {
                state.SkipWithError(sides[index].failure.c_str());
                return {};
            }
            totals[index] += seconds;
            if (index == 0)
                ours = seconds;
        }
        first = (first + 1) % sides.size();
        state.SetIterationTime(ours);
    }
    return totals;
}

// The same for sides timed here, each call on the steady clock.
inline std::vector<double> compareSides(benchmark::State& state, const std::vector<Side>& sides)
{
    std::vector<MeasuredSide> timed;
    for (const Side& side : sides)
        timed.push_back({[&side] { return timeOnce(side); }, std::string()});
    return compareMeasuredSides(state, timed);
}

// Ours beside the reference, as compareSides; the benchmark's time is ours,
// bytes and items are per iteration, and the counter "ratio" is ours over
// the reference.
inline void compareWithRatio(benchmark::State& state, int64_t bytes, int64_t items, const Side& ours,
                             const Side& reference)
{
    const std::vector<double> totals = compareSides(state, {ours, reference});
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["ratio"] = totals[0] / totals[1];
}

// First touches of fresh memory cost far more than the work itself on some
// machines (virtual ones above all), and large blocks come fresh from the
// system on every allocation. After this every block comes from the heap,
// which keeps what is freed, so both sides of a comparison work in memory
// touched before. False when the allocator refuses.
inline bool keepFreedMemory()
{
    return mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, INT32_MAX) == 1;
}

// A value in kB from a file of a process's status lines ("VmRSS:",
// "VmHWM:"), in MiB; 0 when the file has none.
inline double statusFileMiB(const std::string& path, const char* key)
{
    std::ifstream status(path);
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0.0;
}

// The same from /proc/self/status.
inline double statusMiB(const char* key)
{
    return statusFileMiB("/proc/self/status", key);
}

// The most resident memory the call added above what was resident before
// it, in MiB: freed heap memory goes back to the system first, and the
// kernel's high-water mark is reset, so earlier work does not count.
inline double addedPeakMiB(const Side& call)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = statusMiB("VmRSS:");
    call();
    return statusMiB("VmHWM:") - before;
}

// The programs this process started that still run: the children of each
// of its threads.
inline std::vector<std::string> childProcesses()
{
    std::vector<std::string> children;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        for (std::string pid; list >> pid;)
            children.push_back(pid);
    }
    return children;
}

// The highest resident memory seen while a call ran, in MiB, sampled every
// half millisecond: this process's (above what it held before the call),
// the programs it started (all of theirs), and the sum of both at one
// moment, which the sum of the two peaks overstates when they come at
// different times.
struct SampledPeaks
{
    double self = 0.0;
    double children = 0.0;
    double sum = 0.0;
};

inline SampledPeaks sampledPeaksMiB(const Side& call)
{
    malloc_trim(0);
    const double before = statusMiB("VmRSS:");
    SampledPeaks peaks;
    std::atomic<bool> done{false};
    const auto sample = [&] {
        const double self = statusMiB("VmRSS:") - before;
        double children = 0.0;
        for (const std::string& pid : childProcesses())
            children += statusFileMiB("/proc/" + pid + "/status", "VmRSS:");
        peaks.self = std::max(peaks.self, self);
        peaks.children = std::max(peaks.children, children);
        peaks.sum = std::max(peaks.sum, self + children);
    };
    std::thread sampler([&] {
        while (!done.load()) {
            sample();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    call();
    done = true;
    sampler.join();
    return peaks;
}

// The console report, remembering each run's time by benchmark name so that
// a program can set runs against each other once all have run.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    const std::map<std::string, double>& getTimes() const { return mTimes; }

private:
    std::map<std::string, double> mTimes;
};

} // namespace corvane_bench
