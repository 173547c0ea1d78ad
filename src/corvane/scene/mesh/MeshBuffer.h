#pragma once

#include <cstdint>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/scene/mesh/Mesh.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

// The GPU form of a mesh for one material: the packed vertex buffer (see
// VertexPacker), a triangle and a wireframe index buffer (16-bit below
// 65536 vertices, else 32-bit), and a layout for each, checked against the
// material's input signature. Built once; a new mesh makes a new buffer.
class MeshBuffer : public SmartReferenceObject
{
public:
    // Null for a null mesh or material, a mesh without triangle or without
    // wireframe indices, vertex or index data of 4 GiB or more (the device
    // takes 32-bit sizes), and when the device refuses a buffer or layout.
    static SmartReference<MeshBuffer> create(const SmartReference<Mesh>& mesh,
                                             const SmartReference<MaterialResource>& material);

    // The primitive of the material's topology (patches of three for
    // TOPOLOGY_PATCHES, else triangles) and the triangle layout.
    void bind(int topology) const;
    // The triangles, or every vertex when there are no indices.
    void draw(int unused) const;
    // The lines; the caller has chosen the line primitive and made
    // mWireframeLayout current.
    void drawWireframe() const;

    uint32_t mVertexCount = 0;
    uint32_t mIndexCount = 0;
    uint32_t mWireframeIndexCount = 0;
    cpr::VertexLayout mLayout;
    cpr::VertexLayout mWireframeLayout;
    cpr::Buffer mVertexBuffer;
    cpr::Buffer mIndexBuffer;
    cpr::Buffer mWireframeIndexBuffer;
};

} // namespace vesk
