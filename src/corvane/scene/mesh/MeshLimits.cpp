#include "corvane/scene/mesh/MeshLimits.h"

#include <algorithm>

#include "corvane/platform/core/Log.h"

namespace vesk {

uint64_t MeshLimits::sMaxBytes = sDefaultMaxBytes;

bool MeshLimits::allows(const MeshDesc& desc, uint64_t floatsPerVertex)
{
    // 32-bit counts and at most 11 x 255 floats per vertex keep every term
    // and the sum far from overflowing.
    const uint64_t vertexBytes = std::max(4 * floatsPerVertex, sMinVertexBytes);
    const uint64_t bytes =
        4 * (uint64_t(desc.indexCount) + desc.wireframeIndexCount) + vertexBytes * desc.vertexCount;
    return bytes <= sMaxBytes;
}

bool MeshLimits::check(const MeshDesc& desc, uint64_t floatsPerVertex)
{
    if (allows(desc, floatsPerVertex))
        return true;
    Log::error("mesh of %u vertices, %u indices and %u wireframe indices is larger than %llu MiB, refused",
               desc.vertexCount, desc.indexCount, desc.wireframeIndexCount,
               static_cast<unsigned long long>(sMaxBytes >> 20));
    return false;
}

} // namespace vesk
