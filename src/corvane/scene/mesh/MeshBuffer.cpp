#include "corvane/scene/mesh/MeshBuffer.h"

#include <algorithm>
#include <vector>

#include "corvane/material/core/MaterialTopology.h"
#include "corvane/scene/mesh/VertexPacker.h"
#include "cpr/src/AddressSpace.h"
#include "cpr/src/BufferFill.h"
#include "cpr/src/PrimitiveType.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// The patch primitive of three control points that tessellating materials
// draw with.
constexpr uint32_t sPatchPrimitive = 9;

// The triangle indices, then the wireframe's, at the buffer's index width,
// written straight into the buffer: a large mesh's lists are tens of
// megabytes, and a joined copy of them would cost as much again.
template <typename Index>
class IndexLists final : public cpr::BufferFill
{
public:
    explicit IndexLists(const Mesh& mesh) : mMesh(mesh) {}

    void fill(void* contents) const override
    {
        // Below 65536 vertices every index that names a vertex fits in 16 bits.
        Index* wireframe = std::copy(mMesh.mIndices.get(), mMesh.mIndices.get() + mMesh.mIndexCount,
                                     static_cast<Index*>(contents));
        std::copy(mMesh.mWireframeIndices.get(), mMesh.mWireframeIndices.get() + mMesh.mWireframeIndexCount,
                  wireframe);
    }

private:
    const Mesh& mMesh;
};

template <typename Index>
bool uploadIndexLists(cpr::Buffer& buffer, const Mesh& mesh, cpr::CreateFailure& failure)
{
    const uint64_t count = uint64_t(mesh.mIndexCount) + mesh.mWireframeIndexCount;
    failure = cpr::CREATE_FAILURE_REFUSED;
    if (count * sizeof(Index) >= VertexPacker::sMaxBufferBytes)
        return false;
    cpr::BufferDesc desc;
    desc.type = cpr::BUFFER_INDEX;
    desc.size = uint32_t(count * sizeof(Index));
    return buffer.create(desc, IndexLists<Index>(mesh), &failure);
}

bool uploadVertices(cpr::Buffer& buffer, const Mesh& mesh, cpr::VertexLayoutDesc& layout,
                    cpr::CreateFailure& failure)
{
    std::vector<uint8_t> bytes;
    if (!VertexPacker::pack(mesh, VertexPacker::deviceFrameFormat(), layout, bytes, &failure))
        return false;
    cpr::BufferDesc desc;
    desc.data = bytes.data();
    desc.size = uint32_t(bytes.size());
    return buffer.create(desc, &failure);
}

} // namespace

SmartReference<MeshBuffer> MeshBuffer::create(const SmartReference<Mesh>& mesh,
                                              const SmartReference<MaterialResource>& material,
                                              cpr::CreateFailure* failure)
{
    cpr::CreateFailure unused;
    cpr::CreateFailure& why = failure ? *failure : unused;
    why = cpr::CREATE_FAILURE_REFUSED;
    if (!mesh || !material || mesh->mIndexCount == 0 || mesh->mWireframeIndexCount == 0)
        return {};
    // A material none of whose programs was built has no signature to
    // check a layout against: no buffer is made for it, nor a device report,
    // for each of a file's meshes. Without the driver's room left, memory
    // ran out as they were built.
    if (!material->getInputSignature()) {
        if (!cpr::AddressSpace::get().driverRoom())
            why = cpr::CREATE_FAILURE_OUT_OF_MEMORY;
        return {};
    }
    const bool wide = mesh->mVertexCount >= 65536;
    SmartReference<MeshBuffer> buffer(new MeshBuffer());
    cpr::VertexLayoutDesc layout;
    const bool indices = wide ? uploadIndexLists<uint32_t>(buffer->mIndexBuffer, *mesh, why)
                              : uploadIndexLists<uint16_t>(buffer->mIndexBuffer, *mesh, why);
    if (!indices || !uploadVertices(buffer->mVertexBuffer, *mesh, layout, why))
        return {};
    layout.indexFormat = wide ? cpr::INDEX_FORMAT_32 : cpr::INDEX_FORMAT_16;
    if (!buffer->mLayout.create(layout, material->getInputSignature(), &buffer->mIndexBuffer, &buffer->mVertexBuffer,
                                &why))
        return {};
    why = cpr::CREATE_FAILURE_NONE;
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
