/*
 * Keeps a finite node transform as it is; otherwise logs the node's name and resets the transform
 * to a default-constructed matrix.
 */
#include "corvane/scene/mesh/NamedMesh.h"

#include "corvane/platform/core/Log.h"

namespace vesk {

bool NamedMesh::settleTransform(matrix& transform, const char* node)
{
    if (transform.isFinite())
        return true;
    Log::error("ignoring the transform of node '%s': not a finite number", node ? node : "");
    transform = matrix();
    return false;
}

} // namespace vesk
