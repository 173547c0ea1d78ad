#pragma once

#include <cstdint>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/scene/mesh/Mesh.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/CreateFailure.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

// The GPU form of a mesh for one material: the packed vertex buffer (see
// VertexPacker), one index buffer holding the triangle indices and then the
// wireframe indices (16-bit below 65536 vertices, else 32-bit), and one
// layout over both, checked against the material's input signature. The
// driver's cost of each buffer and vertex array outweighs a small mesh
// many times over (a file may hold hundreds of thousands of one-triangle
// meshes), so the wireframe shares the layout and draws from its own range
// of the index buffer. Built once; a new mesh makes a new buffer.
class MeshBuffer : public SmartReferenceObject
{
public:
    // Null for a null mesh or material, a material without a built program
    // (memory, when the driver's room is gone), a mesh without triangle or
    // without wireframe indices, vertex or index data of 4 GiB or more (the
    // device takes 32-bit sizes), and when the device refuses a buffer or
    // layout or memory runs out, on either side; failure, when given, then
    // says whether it was memory.
    static SmartReference<MeshBuffer> create(const SmartReference<Mesh>& mesh,
                                             const SmartReference<MaterialResource>& material,
                                             cpr::CreateFailure* failure = nullptr);

    // The primitive of the material's topology (patches of three for
    // TOPOLOGY_PATCHES, else triangles) and the triangle layout.
    void bind(int topology) const;
    // The triangles, or every vertex when there are no indices.
    void draw(int unused) const;
    // The lines, after the triangle indices; the caller has chosen the line
    // primitive and made mLayout current.
    void drawWireframe() const;

    uint32_t mVertexCount = 0;
    uint32_t mIndexCount = 0;
    uint32_t mWireframeIndexCount = 0;
    cpr::VertexLayout mLayout;
    cpr::Buffer mVertexBuffer;
    // mIndexCount triangle indices, then mWireframeIndexCount line indices.
    cpr::Buffer mIndexBuffer;
};

} // namespace vesk
