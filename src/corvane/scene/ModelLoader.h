#pragma once

#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/Mesh.h"

namespace vesk {

// Meshes to and from files. The mesh blocks that a mesh object writes into
// the scene file after its own block: "Desc" with the counts, one "Attrib"
// per channel with its floats in a raw "AttrDat" block, "Indices" with raw
// "IndDat" and "Wframe" with raw "WFrDat".
class ModelLoader
{
public:
    // False for a null mesh, and when a block could not be committed.
    static bool writeMesh(Serializer& out, const SmartReference<Mesh>& mesh);

    // The mesh the blocks describe (an empty one when they are missing
    // altogether). Null, with a log line, for a mesh beyond MeshLimits, a
    // declared channel or index list whose data is missing or short, or an
    // index not below the vertex count: nothing is allocated for a list
    // before its data is found and holds the declared size, and no mesh
    // leaves here that could make a reader leave its channels.
    static SmartReference<Mesh> readMesh(Serializer& in);
};

} // namespace vesk
