/*
 * Builds test meshes from plain lists and reads one attribute channel back out. makeMesh sizes a
 * MeshDesc from the lists, builds the Mesh, then copies the indices, the wireframe indices and
 * each channel's values into the buffers the mesh owns. channelOf copies a channel back out.
 */
#include "scene/MeshFixtures.h"

#include <algorithm>

namespace corvane_test {

using vesk::Mesh;
using vesk::MeshDesc;
using vesk::SmartReference;

SmartReference<Mesh> makeMesh(uint32_t vertices, std::vector<uint32_t> indices, std::vector<Channel> channels,
                              std::vector<uint32_t> wireframe)
{
    MeshDesc desc;
    desc.indexCount = uint32_t(indices.size());
    desc.vertexCount = vertices;
    desc.wireframeIndexCount = uint32_t(wireframe.size());
    SmartReference<Mesh> mesh(new Mesh(desc));
    std::copy(indices.begin(), indices.end(), mesh->mIndices.get());
    std::copy(wireframe.begin(), wireframe.end(), mesh->mWireframeIndices.get());
    for (const Channel& c : channels) {
        float* values = mesh->allocAttrib(c.channel, c.components);
        std::copy(c.values.begin(), c.values.end(), values);
    }
    return mesh;
}

std::vector<float> channelOf(const SmartReference<Mesh>& mesh, unsigned channel)
{
    const float* values = mesh->mAttribs[channel].get();
    // A channel that was never allocated gives an empty list.
    if (!values)
        return {};
    // The length is vertex count times component count: 3 vertices with 2 components give 6
    // floats. The size_t cast makes the product in size_t.
    return std::vector<float>(values, values + size_t(mesh->mVertexCount) * mesh->mAttribComponents[channel]);
}

} // namespace corvane_test
