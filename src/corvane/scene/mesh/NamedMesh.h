#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/scene/mesh/Mesh.h"

namespace vesk {

// One mesh a model reader found, before any scene object exists: the name
// its object gets, the mesh with its tangent frame, the tangent method that
// made the frame (-1 when it came with the file) and the object's local
// matrix. And the triangles the reader left out for a corner at a position
// that is not finite, still to be told in the mesh's line
// (FiniteMeshValues::settle tells them).
struct NamedMesh
{
    std::string name;
    SmartReference<Mesh> mesh;
    int32_t tangentMethod = -1;
    matrix transform;
    uint64_t trianglesLeftOut = 0;

    // Whether the transform is wholly finite. One that is not (a NaN, or a
    // number beyond the float range that a file wrote or that composing its
    // transforms reached) becomes the identity, with a log line naming the
    // node: its mesh is then shown at the origin, where it can be moved,
    // rather than the whole import refused for one transform.
    static bool settleTransform(matrix& transform, const char* node);
};

} // namespace vesk
