#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

// How a helper program is started (ChildProcess::start).
struct ChildProcessDesc
{
    // arguments[0] is the program: a path with a '/' runs as it stands, a
    // bare name is looked up on PATH before the child is made.
    std::vector<std::string> arguments;
    // The descriptor the child reads; -1: /dev/null.
    int input = -1;
    // Standard output and standard error come back to us when set; else
    // they go to /dev/null.
    bool captureOutput = false;
    bool captureError = false;
    // Variables set for the child on top of ours, "NAME=value" each.
    std::vector<std::string> environment;
    // The child's address space in bytes (its soft RLIMIT_AS, never above
    // ours); 0 for ours.
    uint64_t addressSpaceLimit = 0;
    // Milliseconds from the start after which a child still running is
    // killed; 0 for no limit.
    int64_t timeLimitMilliseconds = 0;
};

} // namespace vesk
