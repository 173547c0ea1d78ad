#pragma once

#include <cstdint>

#include "corvane/scene/MeshDesc.h"

namespace vesk {

// The largest mesh that a file may make a reader allocate. Counts in files
// are whatever the file says, so every mesh reader asks here before it
// allocates a list or a channel and refuses a larger mesh with a log line.
// Fuzzing builds (and the corpus replay, which compiles this unit again)
// use a much lower limit, so that the fuzzer's memory limit still finds
// real leaks and overruns instead of large, legitimate meshes.
class MeshLimits
{
public:
#ifdef CORVANE_FUZZ_BUILD
    static constexpr uint64_t sMaxBytes = uint64_t(64) << 20;
#else
    static constexpr uint64_t sMaxBytes = uint64_t(8) << 30;
#endif
    // What a vertex costs at least, whatever channels it has: its GPU form
    // is at most this many bytes, so a vertex count alone cannot make the
    // mesh buffer allocate beyond the limit.
    static constexpr uint64_t sMinVertexBytes = 56;

    // Whether a mesh of these counts whose channels hold floatsPerVertex
    // values per vertex stays within sMaxBytes. Logs nothing.
    static bool allows(const MeshDesc& desc, uint64_t floatsPerVertex);
    // The same, logging the refusal.
    static bool check(const MeshDesc& desc, uint64_t floatsPerVertex);
};

} // namespace vesk
