#pragma once

#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/mesh/NamedMesh.h"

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
    // Settles the named mesh, which becomes the mesh with its frame made
    // again where the method makes a new mesh. One log line naming the mesh
    // tells what was replaced and the triangles left out, those the reader
    // left out before (then told, and set to 0) with those dropped here.
    // Returns the count of values replaced. Memory that runs out throws
    // std::bad_alloc, for the reader of the whole file to catch.
    static uint64_t settle(NamedMesh& named);
    // The mesh's line, when there is anything to tell: "mesh 'NAME': N values
    // that are not finite replaced, M triangles at a position that is not
    // finite left out", either part alone when the other is 0. A reader
    // whose mesh was left with nothing tells its triangles here.
    static void tell(const char* name, uint64_t replaced, uint64_t trianglesLeftOut);

private:
    // Each settles its channel and returns the values it replaced.
    // Marks are per vertex, 1 where a value was replaced (none when none
    // was).
    static uint64_t settlePositions(Mesh& mesh, uint64_t& trianglesLeftOut);
    static uint64_t settleNormals(Mesh& mesh, std::vector<uint8_t>& marks);
    static uint64_t settleFill(Mesh& mesh, unsigned channel, float fill);
    static uint64_t settleFrame(NamedMesh& named, const std::vector<uint8_t>& normalMarks);
};

} // namespace vesk
