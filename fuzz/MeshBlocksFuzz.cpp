// Arbitrary bytes read as the mesh blocks that follow a mesh object in a
// scene file. A mesh that reads must be safe for everything that takes a
// mesh from a file without looking: bounds, picking, normals, explode,
// weld and the vertex packing; and written out again, it must read back
// with the same counts. No OpenGL is needed.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/mesh/VertexPacker.h"
#include "FuzzLimits.h"

namespace {

void exercise(const vesk::SmartReference<vesk::Mesh>& mesh)
{
    float low[3], high[3];
    vesk::MeshEditor::computeBounds(mesh, low, high);
    float distance = 0.0f;
    vesk::MeshEditor::rayIntersect(mesh, vesk::vect(0.25f, 0.25f, 10.0f, 1.0f), vesk::vect(0.0f, 0.0f, -1.0f, 0.0f),
                                   distance);
    vesk::MeshEditor::explode(mesh);
    vesk::MeshEditor::weld(mesh);
    cpr::VertexLayoutDesc layout;
    std::vector<uint8_t> bytes;
    vesk::VertexPacker::pack(*mesh, vesk::VertexPacker::FRAME_FORMAT_PACKED, layout, bytes);
    vesk::MeshEditor::generateNormals(mesh);
    vesk::MeshEditor::sanitizeTangentSpace(mesh);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setQuietFuzzLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vesk::MemoryReadStream stream(data, static_cast<int64_t>(size));
    vesk::Serializer in(stream);
    const vesk::SmartReference<vesk::Mesh> mesh = vesk::ModelLoader::readMesh(in);
    if (!mesh)
        return 0;
    const uint64_t memoryUse = mesh->getMemoryUse();
    vesk::MemoryWriteStream written(4096, 4096);
    vesk::Serializer out(written);
    if (!vesk::ModelLoader::writeMesh(out, mesh))
        std::abort();
    vesk::MemoryReadStream again(written.getData(), written.length());
    vesk::Serializer inAgain(again);
    const vesk::SmartReference<vesk::Mesh> copy = vesk::ModelLoader::readMesh(inAgain);
    if (!copy || copy->getMemoryUse() != memoryUse)
        std::abort();
    exercise(mesh);
    return 0;
}
