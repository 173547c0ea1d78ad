// The scene of big meshes that the scene-file and undo-history benchmarks
// share: three meshes of 800,000 vertices with positions, normals,
// tangents, bitangents and two texture sets, about 200 MB written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"

namespace corvane_bench {

constexpr uint32_t sMeshSceneVertices = 800000;
constexpr unsigned sMeshSceneMeshes = 3;

// What the function writes to a memory stream.
inline std::string writtenBytes(const std::function<void(vesk::Serializer&)>& write)
{
    vesk::MemoryWriteStream stream(1 << 20, 1 << 20);
    vesk::Serializer out(stream);
    write(out);
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.length()));
}

// A strip of triangles over the vertices, every channel filled.
inline vesk::SmartReference<vesk::Mesh> makeBigMesh(unsigned seed)
{
    using vesk::Mesh;
    vesk::MeshDesc desc;
    desc.vertexCount = sMeshSceneVertices;
    desc.indexCount = 3 * (sMeshSceneVertices - 2);
    desc.wireframeIndexCount = 2 * (sMeshSceneVertices - 1);
    vesk::SmartReference<Mesh> mesh(new Mesh(desc));
    const struct {
        unsigned channel;
        uint8_t components;
    } channels[] = {{Mesh::ATTRIB_POSITION, 3}, {Mesh::ATTRIB_TANGENT, 3}, {Mesh::ATTRIB_BITANGENT, 3},
                    {Mesh::ATTRIB_NORMAL, 3},   {Mesh::ATTRIB_TEXCOORD0, 2}, {Mesh::ATTRIB_TEXCOORD1, 2}};
    for (const auto& c : channels) {
        float* values = mesh->allocAttrib(c.channel, c.components);
        for (size_t i = 0; i < size_t(sMeshSceneVertices) * c.components; ++i)
            values[i] = float((i * 2654435761u + seed) % 1000) / 1000.0f;
    }
    for (uint32_t t = 0; t + 2 < sMeshSceneVertices; ++t)
        for (uint32_t k = 0; k < 3; ++k)
            mesh->mIndices[3 * t + k] = t + k;
    for (uint32_t s = 0; s + 1 < sMeshSceneVertices; ++s) {
        mesh->mWireframeIndices[2 * s] = s;
        mesh->mWireframeIndices[2 * s + 1] = s + 1;
    }
    return mesh;
}

// A new scene holding the meshes, each in a mesh object under the root;
// calls added(mesh) for each, in order. The GL device must exist.
template <typename Added>
vesk::SmartReference<vesk::Scene> makeMeshScene(Added added)
{
    vesk::SmartReference<vesk::Scene> scene = new vesk::Scene();
    for (unsigned i = 0; i < sMeshSceneMeshes; ++i) {
        vesk::MeshSceneObject* object = new vesk::MeshSceneObject(scene.get());
        scene->addObject(object);
        const vesk::SmartReference<vesk::Mesh> mesh = makeBigMesh(i);
        object->setMesh(mesh, vesk::SmartReference<vesk::MaterialResource>(), 0);
        added(mesh);
    }
    return scene;
}

} // namespace corvane_bench
