/*
 * Tests how a Mesh allocates and releases its index lists and attribute channels. A mesh built
 * from a MeshDesc starts with an index list but no wireframe list and no channels. allocAttrib
 * keeps a channel whose component count is unchanged and replaces it otherwise. getMemoryUse adds
 * up the bytes of lists and channels, the range checks compare indices to the vertex count, and
 * growing any list to zero values releases it. Each test builds its own mesh through emptyMesh, so
 * no state is shared between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/mesh/Mesh.h"

using vesk::Mesh;
using vesk::MeshDesc;
using vesk::SmartReference;

namespace {

// Builds a mesh from a desc that sets only the three counts; every other desc field keeps its
// default.
SmartReference<Mesh> emptyMesh(uint32_t indices, uint32_t vertices, uint32_t wireframe)
{
    MeshDesc desc;
    desc.indexCount = indices, desc.vertexCount = vertices, desc.wireframeIndexCount = wireframe;
    return SmartReference<Mesh>(new Mesh(desc));
}

} // namespace

TEST(Mesh, StartsWithItsIndexListsAndNoChannels)
{
    // With 6 indices, 4 vertices and no wireframe, the constructor allocates the index list but
    // neither the wireframe list nor any channel.
    const SmartReference<Mesh> mesh = emptyMesh(6, 4, 0);
    EXPECT_EQ(mesh->mIndexCount, 6u);
    EXPECT_EQ(mesh->mVertexCount, 4u);
    EXPECT_NE(mesh->mIndices, nullptr);
    EXPECT_EQ(mesh->mWireframeIndices, nullptr);
    for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel) {
        EXPECT_EQ(mesh->mAttribs[channel], nullptr);
        EXPECT_EQ(mesh->mAttribComponents[channel], 0);
    }
    // Allocating 4 wireframe indices also sets the count, while allocating 0 indices gives null
    // and a zero count rather than an empty buffer.
    EXPECT_NE(mesh->allocWireframeIndices(4), nullptr);
    EXPECT_EQ(mesh->mWireframeIndexCount, 4u);
    EXPECT_EQ(mesh->allocIndices(0), nullptr);
    EXPECT_EQ(mesh->mIndexCount, 0u);
}

TEST(Mesh, AllocAttribReplacesOnlyAChangedShape)
{
    const SmartReference<Mesh> mesh = emptyMesh(3, 2, 0);
    // The three fill values repeat for each of the mesh's 2 vertices, so the 6 normals read 1, 2,
    // 3, 1, 2, 3.
    const float fill[3] = {1, 2, 3};
    float* normals = mesh->allocAttrib(Mesh::ATTRIB_NORMAL, 3, fill);
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(mesh->mAttribComponents[Mesh::ATTRIB_NORMAL], 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(normals[i], fill[i % 3]);
    normals[0] = 9;
    // Asking again with the same channel and component count returns the old pointer, and the fill
    // is not applied again, so normals[0] is still 9.
    EXPECT_EQ(mesh->allocAttrib(Mesh::ATTRIB_NORMAL, 3, fill), normals) << "same shape: kept";
    EXPECT_EQ(normals[0], 9);
    // hasAttrib needs the exact component count: 3 matches and 4 does not.
    EXPECT_EQ(mesh->clearAttrib(Mesh::ATTRIB_NORMAL, 3)[0], 0.0f);
    EXPECT_TRUE(mesh->hasAttrib(Mesh::ATTRIB_NORMAL, 3));
    EXPECT_FALSE(mesh->hasAttrib(Mesh::ATTRIB_NORMAL, 4));

    // Changing to 2 components replaces the buffer, 0 components releases it, and the out-of-range
    // channel ATTRIB_COUNT gives null.
    ASSERT_NE(mesh->allocAttrib(Mesh::ATTRIB_NORMAL, 2), nullptr);
    EXPECT_EQ(mesh->mAttribComponents[Mesh::ATTRIB_NORMAL], 2);
    EXPECT_EQ(mesh->allocAttrib(Mesh::ATTRIB_NORMAL, 0), nullptr);
    EXPECT_FALSE(mesh->hasAttrib(Mesh::ATTRIB_NORMAL, 1));
    EXPECT_EQ(mesh->allocAttrib(Mesh::ATTRIB_COUNT, 3), nullptr);

    const SmartReference<Mesh> empty = emptyMesh(0, 0, 0);
    // With zero vertices there is nothing to hold, so no buffer is made and the component count
    // stays 0.
    EXPECT_EQ(empty->allocAttrib(Mesh::ATTRIB_POSITION, 3), nullptr);
    EXPECT_EQ(empty->mAttribComponents[Mesh::ATTRIB_POSITION], 0);
}

TEST(Mesh, MemoryUseCountsListsAndChannels)
{
    const SmartReference<Mesh> mesh = emptyMesh(6, 10, 4);
    mesh->allocAttrib(Mesh::ATTRIB_POSITION, 3);
    mesh->allocAttrib(Mesh::ATTRIB_TEXCOORD0, 2);
    // 4 bytes × (6 indices + 4 wireframe indices) = 40, plus 4 bytes × 10 vertices × (3 + 2)
    // components = 200, for 240 bytes.
    EXPECT_EQ(mesh->getMemoryUse(), 4u * (6 + 4) + 4u * 10 * (3 + 2));
}

TEST(Mesh, IndicesInRange)
{
    // With 3 vertices the valid indices are 0 to 2, so writing 3 or 7 must fail each check.
    const SmartReference<Mesh> mesh = emptyMesh(3, 3, 2);
    const uint32_t triangle[3] = {0, 1, 2};
    std::copy(triangle, triangle + 3, mesh->mIndices.get());
    mesh->mWireframeIndices[0] = 2, mesh->mWireframeIndices[1] = 0;
    EXPECT_TRUE(mesh->indicesInRange());
    EXPECT_TRUE(mesh->wireframeIndicesInRange());
    mesh->mIndices[1] = 3;
    mesh->mWireframeIndices[0] = 7;
    EXPECT_FALSE(mesh->indicesInRange());
    EXPECT_FALSE(mesh->wireframeIndicesInRange());
}

namespace {

// One list of a mesh, with a callback that grows it from a held count to a new count and one that
// reports whether pointer or count is still set.
struct MeshGrowCase
{
    const char* list;
    void* (*grow)(Mesh& mesh, size_t held, size_t values);
    bool (*held)(const Mesh& mesh);
};

const MeshGrowCase kMeshGrowCases[] = {
    {"indices", [](Mesh& m, size_t held, size_t values) -> void* { return m.growIndices(3, held, values); },
     [](const Mesh& m) { return m.mIndices != nullptr || m.mIndexCount != 0; }},
    {"wireframe", [](Mesh& m, size_t held, size_t values) -> void* { return m.growWireframeIndices(3, held, values); },
     [](const Mesh& m) { return m.mWireframeIndices != nullptr || m.mWireframeIndexCount != 0; }},
    {"normals", [](Mesh& m, size_t held, size_t values) -> void* { return m.growAttrib(Mesh::ATTRIB_NORMAL, 1, held, values); },
     [](const Mesh& m) { return m.mAttribs[Mesh::ATTRIB_NORMAL] != nullptr || m.mAttribComponents[Mesh::ATTRIB_NORMAL] != 0; }},
};

} // namespace

// For each list and each starting size, growing to zero values must return null, clear both
// pointer and count, and still let the list grow again from nothing.
TEST(Mesh, GrowingAListToNoValuesReleasesItOnce)
{
    for (const MeshGrowCase& c : kMeshGrowCases)
        for (size_t filled : {size_t(0), size_t(3), size_t(4096)}) {
            SCOPED_TRACE(std::string(c.list) + " holding " + std::to_string(filled));
            const SmartReference<Mesh> mesh = emptyMesh(0, 3, 0);
            // A filled size of 0 skips this step, so release is also tried on a list that never
            // held anything.
            if (filled)
                ASSERT_NE(c.grow(*mesh, 0, filled), nullptr);
            EXPECT_EQ(c.grow(*mesh, filled, 0), nullptr);
            EXPECT_FALSE(c.held(*mesh));
            EXPECT_NE(c.grow(*mesh, 0, 3), nullptr) << "the list grows again from nothing";
        }
}
