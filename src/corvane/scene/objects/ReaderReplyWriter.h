#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/Stream.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace vesk {

// The model reader's side of its reply (ReaderReply): one record per mesh,
// then the end record. Apart from the program's side, so that the reader is
// built of the import and the mesh code alone.
class ReaderReplyWriter
{
public:
    // A mesh record: a "Node" block (the object's name, transform and
    // tangent method) and the mesh's blocks (MeshBlocks), sent from the mesh
    // itself without a copy of its lists. False when the stream took the
    // record not whole.
    static bool writeMesh(Stream& out, const NamedMesh& mesh);
    // The end record: an "End" block with the count of mesh records and the
    // library's error text.
    static bool writeEnd(Stream& out, uint32_t meshCount, const std::string& error);
};

} // namespace vesk
