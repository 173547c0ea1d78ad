#pragma once

#include <vector>

#include "corvane/platform/core/Stream.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace vesk {

// The system's own "mesh" files: a zero format word, a chunk count, and per
// chunk a NUL-terminated name, a vertex count, the channels it has (each
// flagged or counted by a 16-bit field, then its floats), texture sets, a
// skipped per-vertex width and the triangle indices. Every count is checked
// against the bytes left and the mesh limit before anything is allocated,
// so a broken file is refused whole instead of read past its end.
class MeshFileReader
{
public:
    // The chunks as meshes with their file tangents (method -1), in file
    // order. False with a log line for a broken file; out is then empty.
    // Memory that runs out for a list throws std::bad_alloc, for the
    // importer of the whole file to catch: it is no fault of the file.
    static bool read(Stream& stream, std::vector<NamedMesh>& out);

private:
    class Chunk;
};

} // namespace vesk
