// What every model reader's fuzz target does: the first byte of the input
// chooses a tangent method (-1 to 3), the rest is the file in memory; every
// mesh the reader returns must keep its triangle and wireframe indices
// inside its vertices and stay safe for the mesh editor and the tangent
// generators. No OpenGL is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzLimits.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace corvane_fuzz {

// Reads the stream with the method; false when the reader refused it.
using ModelStreamReader = bool (*)(vesk::Stream& stream, int tangentMethod, std::vector<vesk::NamedMesh>& out);
// Any further demand on a mesh the reader let through.
using MeshDemand = bool (*)(vesk::NamedMesh& named, int tangentMethod);

// What the OBJ and the Assimp readers promise of every mesh: whole
// triangles and a tangent frame.
inline bool wholeWithFrame(vesk::NamedMesh& named, int)
{
    return named.mesh->mIndexCount % 3 == 0 && named.mesh->hasAttrib(vesk::Mesh::ATTRIB_TANGENT, 3);
}

// Aborts unless every mesh keeps its indices inside its vertices and meets
// the demand; then puts each through the mesh editor.
inline void checkMeshes(std::vector<vesk::NamedMesh>& meshes, MeshDemand demand, int method)
{
    for (vesk::NamedMesh& named : meshes) {
        if (!named.mesh || !named.mesh->indicesInRange() || !named.mesh->wireframeIndicesInRange() ||
            !demand(named, method))
            std::abort();
        float low[3], high[3];
        vesk::MeshEditor::computeBounds(named.mesh, low, high);
        vesk::MeshEditor::sanitizeTangentSpace(named.mesh);
    }
}

inline int fuzzModelReader(ModelStreamReader reader, MeshDemand demand, const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int method = tangentMethodOf(data[0]);
    vesk::MemoryReadStream stream(data + 1, static_cast<int64_t>(size - 1));
    std::vector<vesk::NamedMesh> meshes;
    if (reader(stream, method, meshes))
        checkMeshes(meshes, demand, method);
    return 0;
}

} // namespace corvane_fuzz
