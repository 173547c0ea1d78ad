/*
 * Resets the kernel's peak resident size through clear_refs and records the current size. Growth
 * then reads the peak again and subtracts, giving at least 0.
 */
#include "support/PeakMemory.h"

#include <fstream>
#include <string>

namespace corvane_test {

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes; 0 when absent.
uint64_t statusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::stoull(line.substr(key.size())) * 1024;
    return 0;
}

} // namespace

PeakMemory::PeakMemory()
{
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    // The stream state after close shows whether the write went through.
    mValid = bool(reset);
    mStart = statusBytes("VmRSS:");
}

uint64_t PeakMemory::growth() const
{
    const uint64_t peak = statusBytes("VmHWM:");
    // Clamped, because the peak can read below the start.
    return peak > mStart ? peak - mStart : 0;
}

} // namespace corvane_test
