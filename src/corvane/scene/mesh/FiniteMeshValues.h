#pragma once

#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/mesh/Mesh.h"

namespace vesk {

// No value that is not finite (a NaN, an infinity) reaches a scene from a
// model file, whichever reader made the mesh: such a value draws nothing
// sound and is saved with the scene. A vertex whose position is not finite
// is left at the origin and every triangle and edge that reaches it is
// dropped; a normal is computed again from the faces around its vertex; a
// texture coordinate becomes 0 and a colour component 1; the tangent frame
// then follows the normals: made again by the mesh's tangent method, or,
// for a frame from the file, made perpendicular to the normal again.
class FiniteMeshValues
{
public:
    // The count of values replaced, with one log line naming the mesh when
    // there were any. Memory that runs out throws std::bad_alloc, for the
    // reader of the whole file to catch.
    static uint64_t settle(const SmartReference<Mesh>& mesh, const char* name, int tangentMethod);

private:
    // Each settles its channel and returns the values it replaced.
    // Marks are per vertex, 1 where a value was replaced (none when none
    // was).
    static uint64_t settlePositions(Mesh& mesh);
    static uint64_t settleNormals(Mesh& mesh, std::vector<uint8_t>& marks);
    static uint64_t settleFill(Mesh& mesh, unsigned channel, float fill);
    static uint64_t settleFrame(const SmartReference<Mesh>& mesh, int tangentMethod,
                                const std::vector<uint8_t>& normalMarks);
};

} // namespace vesk
