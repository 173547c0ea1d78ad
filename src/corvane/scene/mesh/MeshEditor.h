#pragma once

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/vect.h"
#include "corvane/scene/mesh/Mesh.h"

namespace vesk {

// The operations that loaders, picking and the tangent generators apply to
// CPU meshes. Triangle lists are used by whole triangles; a triangle with an
// index beyond the vertices is passed over where one can be, and makes
// explode and weld fail, so that no read leaves the channels.
class MeshEditor
{
public:
    // The box of the positions that the triangles use (of all vertices when
    // there are none). False, with the outputs untouched, for a null mesh, no
    // vertices or fewer than three position components.
    static bool computeBounds(const SmartReference<Mesh>& mesh, float minimum[3], float maximum[3]);

    // Vertex normals as the normalised sum of the unit face normals around
    // each vertex. False for a null mesh or one without three position
    // components.
    static bool generateNormals(const SmartReference<Mesh>& mesh);

    // Tangents, bitangents and normals with NaN or infinite components made
    // usable: those components become 0, and a vector left all zero becomes
    // its unit axis (X, Y, Z respectively). Always true.
    static bool sanitizeTangentSpace(const SmartReference<Mesh>& mesh);

    // A new mesh with one vertex per triangle corner, the triangle list 0, 1,
    // 2, ... and each wireframe end moved to the last corner of its vertex;
    // segments with an end no triangle uses are dropped. Null for a null mesh,
    // a triangle index beyond the vertices or when memory runs out.
    static SmartReference<Mesh> explode(const SmartReference<Mesh>& mesh);

    // A new mesh in which vertices with the same bytes in every channel are
    // one, numbered in the order of their first occurrence, each with the
    // values of that first vertex. Null for a null mesh, an index beyond the
    // vertices or when memory runs out.
    static SmartReference<Mesh> weld(const SmartReference<Mesh>& mesh);

    // The nearest triangle facing the ray (origin + t direction, t >= 0):
    // true with its t in distance, else false with distance +infinity.
    static bool rayIntersect(const SmartReference<Mesh>& mesh, const vect& origin, const vect& direction,
                             float& distance);

private:
    // Whether the triangle starting at index first names three vertices.
    static bool triangleInRange(const Mesh& mesh, uint32_t first);
    static vect positionOf(const Mesh& mesh, uint32_t vertex);
    // A mesh with the given vertices of another (by number), its channel
    // shapes and index lists of the given sizes; null when memory runs out.
    static SmartReference<Mesh> gather(const Mesh& mesh, const uint32_t* vertices, uint32_t vertexCount,
                                       uint32_t indexCount, uint32_t wireframeIndexCount);
};

} // namespace vesk
