/*
 * Covers MeshEditor's static operations on a Mesh: bounds over the positions the triangles use,
 * and face normals with each face weighted equally. It also covers zeroing non-finite
 * tangent-frame values, explode and weld undoing each other on a mesh with shared vertices, and a
 * ray test that keeps the nearest front face. Null meshes, positions with fewer than three
 * components and indices past the vertex count give false. The exception is sanitizeTangentSpace,
 * which returns true for a null mesh.
 */
#include <gtest/gtest.h>

#include "corvane/scene/mesh/MeshEditor.h"
#include "scene/MeshFixtures.h"
#include "support/MathExpect.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

using corvane_test::channelOf;
using corvane_test::makeMesh;
using vesk::Mesh;
using vesk::MeshDesc;
using vesk::MeshEditor;
using vesk::SmartReference;
using vesk::vect;

namespace {

// Copies count indices into a vector so that whole lists compare in one EXPECT_EQ.
std::vector<uint32_t> listOf(const uint32_t* list, uint32_t count) { return std::vector<uint32_t>(list, list + count); }

using corvane_test::sInf;
using corvane_test::sNaN;

} // namespace

TEST(MeshEditor, ComputeBoundsOfTheUsedPositions)
{
    const std::vector<float> positions = {0, 0, 0, 1, 2, 3, -1, 5, 0, 9, 9, 9};
    // "triangle" bounds only vertices 0 to 2, leaving out (9, 9, 9), so high is (1, 5, 3); with no
    // indices all four vertices count.
    const struct { const char* name; SmartReference<Mesh> mesh; bool ok; float low[3], high[3]; } cases[] = {
        {"null", SmartReference<Mesh>(), false, {}, {}},
        {"no vertices", makeMesh(0, {}, {}), false, {}, {}},
        {"flat positions", makeMesh(2, {}, {{Mesh::ATTRIB_POSITION, 2, {0, 0, 1, 1}}}), false, {}, {}},
        {"triangle", makeMesh(4, {0, 1, 2}, {{Mesh::ATTRIB_POSITION, 3, positions}}), true, {-1, 0, 0}, {1, 5, 3}},
        {"all vertices", makeMesh(4, {}, {{Mesh::ATTRIB_POSITION, 3, positions}}), true, {-1, 0, 0}, {9, 9, 9}},
    };
    for (const auto& c : cases) {
        // Preset to 7 so the failing cases show the outputs are left unwritten.
        float low[3] = {7, 7, 7}, high[3] = {7, 7, 7};
        EXPECT_EQ(MeshEditor::computeBounds(c.mesh, low, high), c.ok) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(low[k], c.ok ? c.low[k] : 7.0f) << c.name;
            EXPECT_EQ(high[k], c.ok ? c.high[k] : 7.0f) << c.name;
        }
    }
}

TEST(MeshEditor, GenerateNormalsCountsEveryFaceEqually)
{
    // A large floor triangle and a small wall triangle meet at vertices 0 and
    // 1; vertex 5 belongs to a degenerate triangle; vertex 6 to none.
    const SmartReference<Mesh> mesh = makeMesh(
        7, {0, 1, 2, 1, 0, 3, 4, 4, 5},
        {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0.1f, 2, 2, 2, 3, 3, 3, 5, 5, 5}}});
    // The floor face gives +Z and the wall face (1,0,0)-(0,0,0)-(0,0,0.1) gives +Y; vertices 0 and
    // 1 get (0, r, r) although the floor's area is 90 times larger, and degenerate or unused
    // vertices get zero.
    ASSERT_TRUE(MeshEditor::generateNormals(mesh));
    const float r = std::sqrt(0.5f);
    const std::vector<float> expected = {0, r, r, 0, r, r, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<float> normals = channelOf(mesh, Mesh::ATTRIB_NORMAL);
    ASSERT_EQ(normals.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(normals[i], expected[i], 1e-6f) << i;

    EXPECT_FALSE(MeshEditor::generateNormals(SmartReference<Mesh>()));
    EXPECT_FALSE(MeshEditor::generateNormals(makeMesh(3, {0, 1, 2}, {{Mesh::ATTRIB_POSITION, 2, {0, 0, 1, 0, 0, 1}}})));
}

TEST(MeshEditor, SanitizeTangentSpaceGivesUsableAxes)
{
    const SmartReference<Mesh> mesh = makeMesh(2, {},
                                               {{Mesh::ATTRIB_TANGENT, 3, {sNaN, 0, 0, sInf, 0.5f, -sInf}},
                                                {Mesh::ATTRIB_BITANGENT, 3, {0, 0, 0, 0, 2, 0}},
                                                {Mesh::ATTRIB_NORMAL, 2, {sNaN, 0, 1, 1}},
                                                {Mesh::ATTRIB_COLOR, 3, {sNaN, sNaN, sNaN, 0, 0, 0}}});
    // Non-finite components become 0 and a vector left at zero becomes its axis: tangent (NaN,0,0)
    // turns into X, bitangent (0,0,0) into Y, and (∞,0.5,-∞) into (0,0.5,0); no length is
    // normalised.
    EXPECT_TRUE(MeshEditor::sanitizeTangentSpace(mesh));
    // A null mesh counts as success here, unlike the other operations.
    EXPECT_TRUE(MeshEditor::sanitizeTangentSpace(SmartReference<Mesh>()));
    EXPECT_EQ(channelOf(mesh, Mesh::ATTRIB_TANGENT), (std::vector<float>{1, 0, 0, 0, 0.5f, 0}));
    EXPECT_EQ(channelOf(mesh, Mesh::ATTRIB_BITANGENT), (std::vector<float>{0, 1, 0, 0, 2, 0}));
    // Too short to hold the Z axis: zero, and nothing written beyond it.
    EXPECT_EQ(channelOf(mesh, Mesh::ATTRIB_NORMAL), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_TRUE(std::isnan(channelOf(mesh, Mesh::ATTRIB_COLOR)[0])) << "other channels are left alone";

    const SmartReference<Mesh> nanNormal = makeMesh(1, {}, {{Mesh::ATTRIB_NORMAL, 3, {sNaN, sNaN, sNaN}}});
    MeshEditor::sanitizeTangentSpace(nanNormal);
    EXPECT_EQ(channelOf(nanNormal, Mesh::ATTRIB_NORMAL), (std::vector<float>{0, 0, 1}));
}

TEST(MeshEditor, ExplodeGivesEveryCornerItsVertex)
{
    // Two triangles sharing vertices 1 and 2; wireframe segments 0-1, 2-3 and
    // 3-4, the last one ending at a vertex no triangle uses.
    const SmartReference<Mesh> mesh =
        makeMesh(5, {0, 1, 2, 2, 1, 3},
                 {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 4, 4, 4}},
                  {Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 0, 1, 1, 1, 4, 4}}},
                 {0, 1, 2, 3, 3, 4});
    // Each of the six corners gets its own vertex, with attributes copied from the vertex it
    // replaced.
    const SmartReference<Mesh> exploded = MeshEditor::explode(mesh);
    ASSERT_TRUE(exploded);
    EXPECT_EQ(exploded->mVertexCount, 6u);
    EXPECT_EQ(listOf(exploded->mIndices.get(), exploded->mIndexCount), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(channelOf(exploded, Mesh::ATTRIB_TEXCOORD0), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1}));
    // Each old vertex maps to its last corner: 1 to corner 4, 2 to 3 and 3 to 5; segment 3-4 is
    // dropped because vertex 4 has no corner.
    EXPECT_EQ(listOf(exploded->mWireframeIndices.get(), exploded->mWireframeIndexCount),
              (std::vector<uint32_t>{0, 4, 3, 5}));
    EXPECT_EQ(channelOf(mesh, Mesh::ATTRIB_TEXCOORD0).size(), 10u) << "the given mesh is not changed";

    // Corners 1 and 4, and 2 and 3, hold identical data, so welding gives back the four vertices
    // and the original index list.
    const SmartReference<Mesh> welded = MeshEditor::weld(exploded);
    ASSERT_TRUE(welded);
    EXPECT_EQ(welded->mVertexCount, 4u);
    EXPECT_EQ(listOf(welded->mIndices.get(), welded->mIndexCount), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));

    EXPECT_FALSE(MeshEditor::explode(SmartReference<Mesh>()));
    // Index 2 is past the mesh's two vertices.
    EXPECT_FALSE(MeshEditor::explode(makeMesh(2, {0, 1, 2}, {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 1, 1}}})));
}

TEST(MeshEditor, WeldMergesExactlyEqualVerticesInFirstOccurrenceOrder)
{
    // Vertices 0, 2 and 4 are equal to the bit; 3 differs from 1 only by the
    // sign of a zero, which is another byte pattern and stays apart.
    const float z = -0.0f;
    const SmartReference<Mesh> mesh = makeMesh(5, {0, 1, 2, 2, 3, 4},
                                               {{Mesh::ATTRIB_POSITION, 3, {1, 2, 3, 0, 0, 0, 1, 2, 3, z, 0, 0, 1, 2, 3}},
                                                {Mesh::ATTRIB_COLOR, 1, {sNaN, 5, sNaN, 5, sNaN}}},
                                               {4, 3});
    // Compared as bytes, the equal NaN colours let vertices 0, 2 and 4 merge, and 3 stays apart by
    // its -0; numbering in first-occurrence order maps 0→0, 1→1, 2→0, 3→2, 4→0.
    const SmartReference<Mesh> welded = MeshEditor::weld(mesh);
    ASSERT_TRUE(welded);
    EXPECT_EQ(welded->mVertexCount, 3u);
    EXPECT_EQ(welded->mIndexCount, 6u);
    EXPECT_EQ(listOf(welded->mIndices.get(), welded->mIndexCount), (std::vector<uint32_t>{0, 1, 0, 0, 2, 0}));
    EXPECT_EQ(listOf(welded->mWireframeIndices.get(), welded->mWireframeIndexCount), (std::vector<uint32_t>{0, 2}));
    const std::vector<float> positions = channelOf(welded, Mesh::ATTRIB_POSITION);
    EXPECT_EQ(positions, (std::vector<float>{1, 2, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(std::signbit(positions[6]));

    EXPECT_FALSE(MeshEditor::weld(SmartReference<Mesh>()));
    // Index 1 is past the single vertex; in the next case the wireframe's index 1 is.
    EXPECT_FALSE(MeshEditor::weld(makeMesh(1, {0, 0, 1}, {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0}}})));
    EXPECT_FALSE(MeshEditor::weld(makeMesh(1, {0, 0, 0}, {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0}}}, {0, 1})));
}

TEST(MeshEditor, RayIntersectHitsTheNearestFrontFace)
{
    // Two squares facing +z at z = 0 and z = 1, each as two triangles; a
    // square at z = 2 facing away.
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    for (float z : {0.0f, 1.0f, 2.0f}) {
        const uint32_t base = uint32_t(positions.size() / 3);
        positions.insert(positions.end(), {-1, -1, z, 1, -1, z, 1, 1, z, -1, 1, z});
        // The reversed winding makes the z = 2 square face -z.
        if (z < 2.0f)
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    const SmartReference<Mesh> mesh = makeMesh(12, indices, {{Mesh::ATTRIB_POSITION, 3, positions}});
    // Distance is in lengths of direction: from z = 0.5 with direction (0,0,-2) the z = 0 plane
    // lies at 0.25. From below, the first two squares are back faces, so only the z = 2 square is
    // hit, at 7.
    const struct { vect origin, direction; bool hit; float distance; } cases[] = {
        {vect(0.5f, 0.5f, 5), vect(0, 0, -1), true, 4.0f},
        {vect(-0.5f, 0.2f, 0.5f), vect(0, 0, -2), true, 0.25f},
        {vect(0, 0, -5), vect(0, 0, 1), true, 7.0f},
        {vect(3, 0, 5), vect(0, 0, -1), false, sInf},
        {vect(0, 0, 5), vect(0, 0, 1), false, sInf},
    };
    for (const auto& c : cases) {
        float distance = 0.0f;
        EXPECT_EQ(MeshEditor::rayIntersect(mesh, c.origin, c.direction, distance), c.hit);
        // The exact compare handles a miss, where ∞ - ∞ is NaN and the tolerance test would fail.
        EXPECT_TRUE(distance == c.distance || std::fabs(distance - c.distance) <= 1e-5f) << distance;
    }
    float distance = 0.0f;
    // Two-component positions fail and still set distance to infinity.
    EXPECT_FALSE(MeshEditor::rayIntersect(makeMesh(3, {0, 1, 2}, {{Mesh::ATTRIB_POSITION, 2, {0, 0, 1, 0, 0, 1}}}),
                                          vect(0, 0, 1), vect(0, 0, -1), distance));
    EXPECT_EQ(distance, sInf);
}
