#include "corvane/scene/mesh/MeshBuffer.h"

#include <new>
#include <vector>

#include "corvane/material/core/MaterialTopology.h"
#include "corvane/scene/mesh/VertexPacker.h"
#include "cpr/src/PrimitiveType.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// The patch primitive of three control points that tessellating materials
// draw with.
constexpr uint32_t sPatchPrimitive = 9;

template <typename Index>
bool uploadIndexLists(cpr::Buffer& buffer, const Mesh& mesh)
{
    const uint64_t count = uint64_t(mesh.mIndexCount) + mesh.mWireframeIndexCount;
    if (count * sizeof(Index) >= VertexPacker::sMaxBufferBytes)
        return false;
    std::vector<Index> both;
    try {
        // Below 65536 vertices every index that names a vertex fits in 16 bits.
        both.reserve(size_t(count));
        both.insert(both.end(), mesh.mIndices.get(), mesh.mIndices.get() + mesh.mIndexCount);
        both.insert(both.end(), mesh.mWireframeIndices.get(),
                    mesh.mWireframeIndices.get() + mesh.mWireframeIndexCount);
    } catch (const std::bad_alloc&) {
        return false;
    }
    cpr::BufferDesc desc;
    desc.type = cpr::BUFFER_INDEX;
    desc.size = uint32_t(count * sizeof(Index));
    desc.data = both.data();
    return buffer.create(desc);
}

bool uploadVertices(cpr::Buffer& buffer, const Mesh& mesh, cpr::VertexLayoutDesc& layout)
{
    std::vector<uint8_t> bytes;
    if (!VertexPacker::pack(mesh, VertexPacker::deviceFrameFormat(), layout, bytes))
        return false;
    cpr::BufferDesc desc;
    desc.data = bytes.data();
    desc.size = uint32_t(bytes.size());
    return buffer.create(desc);
}

} // namespace

SmartReference<MeshBuffer> MeshBuffer::create(const SmartReference<Mesh>& mesh,
                                              const SmartReference<MaterialResource>& material)
{
    if (!mesh || !material || mesh->mIndexCount == 0 || mesh->mWireframeIndexCount == 0)
        return {};
    const bool wide = mesh->mVertexCount >= 65536;
    SmartReference<MeshBuffer> buffer(new MeshBuffer());
    cpr::VertexLayoutDesc layout;
    const bool indices = wide ? uploadIndexLists<uint32_t>(buffer->mIndexBuffer, *mesh)
                              : uploadIndexLists<uint16_t>(buffer->mIndexBuffer, *mesh);
    if (!indices || !uploadVertices(buffer->mVertexBuffer, *mesh, layout))
        return {};
    layout.indexFormat = wide ? cpr::INDEX_FORMAT_32 : cpr::INDEX_FORMAT_16;
    if (!buffer->mLayout.create(layout, material->getInputSignature(), &buffer->mIndexBuffer, &buffer->mVertexBuffer))
        return {};
    buffer->mVertexCount = mesh->mVertexCount;
    buffer->mIndexCount = mesh->mIndexCount;
    buffer->mWireframeIndexCount = mesh->mWireframeIndexCount;
    return buffer;
}

void MeshBuffer::bind(int topology) const
{
    cpr::Render::setPrimitiveType(topology == TOPOLOGY_PATCHES ? sPatchPrimitive : cpr::PRIMITIVE_TRIANGLES);
    cpr::Render::setVertexLayout(&mLayout);
}

void MeshBuffer::draw(int) const
{
    if (mIndexCount != 0)
        cpr::Render::drawIndexed(mIndexCount);
    else
        cpr::Render::draw(mVertexCount);
}

void MeshBuffer::drawWireframe() const
{
    if (mWireframeIndexCount != 0)
        cpr::Render::drawIndexed(mWireframeIndexCount, mIndexCount);
    else
        cpr::Render::draw(mVertexCount);
}

} // namespace vesk
