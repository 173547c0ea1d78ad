#pragma once

#include <cstdint>

#include "corvane/scene/mesh/MeshDesc.h"

namespace vesk {

// The largest mesh that a file may make a reader allocate, the one limit
// for every mesh reader. Counts in files are whatever the file says, so
// every mesh reader asks here before it allocates a list or a channel and
// refuses a larger mesh with a log line. Fuzz targets and their corpus
// replay lower the limit at start, so that the fuzzer's memory limit still
// finds real leaks and overruns instead of large, legitimate meshes, and the
// replay refuses exactly what the fuzzer refused.
class MeshLimits
{
public:
    static constexpr uint64_t sDefaultMaxBytes = uint64_t(8) << 30;

    // Index lists and channels of one mesh together.
    static uint64_t getMaxBytes() { return sMaxBytes; }
    static void setMaxBytes(uint64_t bytes) { sMaxBytes = bytes; }
    // What a vertex costs at least, whatever channels it has: its GPU form
    // is at most this many bytes, so a vertex count alone cannot make the
    // mesh buffer allocate beyond the limit.
    static constexpr uint64_t sMinVertexBytes = 56;

    // Whether a mesh of these counts whose channels hold floatsPerVertex
    // values per vertex stays within getMaxBytes(). Logs nothing.
    static bool allows(const MeshDesc& desc, uint64_t floatsPerVertex);
    // The same, logging the refusal.
    static bool check(const MeshDesc& desc, uint64_t floatsPerVertex);

private:
    static uint64_t sMaxBytes;
};

} // namespace vesk
