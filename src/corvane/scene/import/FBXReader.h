#pragma once

#include <vector>

#include "corvane/platform/core/Stream.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace vesk {

// FBX, COLLADA, DXF and 3D Studio files through the Assimp import library,
// meshes only. The library reads the open stream and no other file; its
// node tree is flattened: every node with meshes becomes one mesh, named
// after the node, whose transform is the node's global transform (for a
// node whose global transform is not finite, its parent's: only the node's
// own transform is left out, with NamedMesh::settleTransform's line). Faces
// that reach a position that is not finite are dropped; each mesh is
// settled here (FiniteMeshValues), its line counting them. Corners with the
// same values become one vertex; quads are split on their shorter diagonal,
// larger polygons by fan. Whatever the library returns is checked before
// use, and nothing it throws leaves here. Its log lines name the format by
// the path's extension.
class FBXReader
{
public:
    // False with a log line when the library has no importer for the path's
    // extension or cannot read the file, or when memory runs out for a mesh
    // or its tangent frame, or in the library without the library
    // recovering; ranOutOfMemory, when given, then says the latter.
    static bool read(Stream& stream, const char* path, int tangentMethod, std::vector<NamedMesh>& out,
                     bool* ranOutOfMemory = nullptr);

private:
    class Walker;
};

} // namespace vesk
