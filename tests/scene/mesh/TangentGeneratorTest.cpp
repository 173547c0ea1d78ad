/*
 * Tests the tangent generators reached through TangentGenerator: method names, and create falling
 * back to the base kind for unknown numbers. It checks that meshes lacking an input give nothing,
 * and that generateForImport turns each refused list allocation into std::bad_alloc. It also
 * checks exact frames on small triangles, the fallbacks for triangles with no texture area or an
 * overflowing one, the static vector helpers, and the Mikk method's weld into a new mesh. Meshes
 * come from per-vertex lists through meshFromLists, and frames are read back per vertex from the
 * tangent and bitangent channels.
 */
#include <gtest/gtest.h>

#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/mesh/TangentGenerator3DSMax.h"
#include "corvane/scene/mesh/TangentGeneratorMaya.h"
#include "corvane/scene/mesh/TangentGeneratorMikk.h"
#include "support/MeshListRefusal.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <vector>

using vesk::Mesh;
using vesk::MeshDesc;
using vesk::SmartReference;
using vesk::TangentGenerator;

namespace {

// A mesh from per-vertex lists: positions (3), normals (3), texture coordinates (2).
SmartReference<Mesh> meshFromLists(const std::vector<float>& positions, const std::vector<float>& normals,
                                   const std::vector<float>& texCoords, const std::vector<uint32_t>& indices)
{
    MeshDesc desc;
    // The vertex count comes from the positions alone, so the normal and texture lists must hold
    // that many vertices' worth of values.
    desc.vertexCount = uint32_t(positions.size() / 3);
    desc.indexCount = uint32_t(indices.size());
    SmartReference<Mesh> mesh(new Mesh(desc));
    // The constructor has already sized the index list from indexCount, so the copy fills it
    // exactly.
    std::copy(indices.begin(), indices.end(), mesh->mIndices.get());
    const struct { unsigned channel; const std::vector<float>* values; uint8_t components; } channels[] = {
        {Mesh::ATTRIB_POSITION, &positions, 3}, {Mesh::ATTRIB_NORMAL, &normals, 3},
        {Mesh::ATTRIB_TEXCOORD0, &texCoords, 2}};
    // An empty list allocates no channel, which lets a test leave normals out and generate them
    // later.
    for (const auto& c : channels)
        if (!c.values->empty())
            std::copy(c.values->begin(), c.values->end(), mesh->allocAttrib(c.channel, c.components));
    return mesh;
}

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) facing +z, texture u = uSign x, v = y.
SmartReference<Mesh> referenceTriangle(float uSign)
{
    // A uSign of -1 mirrors u, which flips the texture's winding against the triangle's.
    return meshFromLists({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 0, uSign, 0, 0, 1}, {0, 1, 2});
}

::testing::AssertionResult vectorIs(const float* actual, std::vector<float> expected, float tolerance = 1e-6f)
{
    // Only three components are compared, and the test is written as not less-or-equal so that a
    // NaN component fails.
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(actual[k] - expected[k]) <= tolerance))
            return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ")";
    return ::testing::AssertionSuccess();
}

const float* tangentOf(const SmartReference<Mesh>& mesh, uint32_t vertex)
{
    // Reads 3 floats per vertex; the caller must already know the channel exists with 3
    // components.
    return mesh->mAttribs[Mesh::ATTRIB_TANGENT].get() + vertex * 3;
}

const float* bitangentOf(const SmartReference<Mesh>& mesh, uint32_t vertex)
{
    return mesh->mAttribs[Mesh::ATTRIB_BITANGENT].get() + vertex * 3;
}

} // namespace

TEST(TangentGenerator, NamesAndCreateByMethodNumber)
{
    // Names exist only for methods 0 to 3; -1 and 4 give null.
    EXPECT_EQ(TangentGenerator::getMethodName(-1), nullptr);
    EXPECT_EQ(TangentGenerator::getMethodName(4), nullptr);
    const char* const names[] = {"Veskarin", "xNormal / Mikk", "Maya", "3D Studio Max"};
    for (int method = 0; method < 4; ++method)
        EXPECT_STREQ(TangentGenerator::getMethodName(method), names[method]);

    // Numbers outside 0 to 3, such as -1 and 7, still create a generator, of the same base kind as
    // method 0.
    const struct { int method; int kind; } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 0}};
    for (const auto& c : cases) {
        const SmartReference<TangentGenerator> generator = TangentGenerator::create(c.method);
        ASSERT_TRUE(generator);
        // Kind 0 means none of the three derived types matched.
        const int kind = dynamic_cast<vesk::TangentGeneratorMikk*>(generator.get())     ? 1
                         : dynamic_cast<vesk::TangentGeneratorMaya*>(generator.get())   ? 2
                         : dynamic_cast<vesk::TangentGenerator3DSMax*>(generator.get()) ? 3
                                                                                        : 0;
        EXPECT_EQ(kind, c.kind) << c.method;
    }
}

TEST(TangentGenerator, MeshesLackingWhatAMethodReadsGiveNothing)
{
    // Each case breaks one input of a valid triangle: a released channel, no indices, two indices
    // that make no whole triangle, too few components, or an index of 3 on a three-vertex mesh.
    const struct { const char* name; std::function<void(Mesh&)> spoil; } cases[] = {
        {"no texture coordinates", [](Mesh& m) { m.allocAttrib(Mesh::ATTRIB_TEXCOORD0, 0); }},
        {"no normals", [](Mesh& m) { m.allocAttrib(Mesh::ATTRIB_NORMAL, 0); }},
        {"no triangles", [](Mesh& m) { m.allocIndices(0); }},
        {"a part of a triangle", [](Mesh& m) { m.allocIndices(2)[0] = 0, m.mIndices[1] = 1; }},
        {"flat positions", [](Mesh& m) { m.allocAttrib(Mesh::ATTRIB_POSITION, 2); }},
        {"two-component normals", [](Mesh& m) { m.allocAttrib(Mesh::ATTRIB_NORMAL, 2); }},
        {"one texture component", [](Mesh& m) { m.allocAttrib(Mesh::ATTRIB_TEXCOORD0, 1); }},
        {"an index beyond the vertices", [](Mesh& m) { m.mIndices[2] = 3; }},
    };
    for (int method = 0; method < 4; ++method) {
        const SmartReference<TangentGenerator> generator = TangentGenerator::create(method);
        // A null mesh and a mesh from a default MeshDesc also give nothing.
        EXPECT_FALSE(generator->generate(SmartReference<Mesh>()));
        EXPECT_FALSE(generator->generate(SmartReference<Mesh>(new Mesh(MeshDesc()))));
        for (const auto& c : cases) {
            SmartReference<Mesh> mesh = referenceTriangle(1.0f);
            c.spoil(*mesh);
            EXPECT_FALSE(generator->generate(mesh)) << c.name << ", method " << method;
        }
    }
}

// What a reader asks: a mesh that no method can frame gives nothing, while
// memory refused to any list of any method's frame throws, so that the
// reader fails the file as memory instead of dropping the mesh.
TEST(TangentGenerator, ForAnImportOnlyMemoryThatRunsOutThrows)
{
    // An unframeable mesh must return false, not throw. A counting run then measures how many list
    // allocations a successful frame asks for, and each of those, refused in turn, must throw
    // std::bad_alloc.
    for (int method = 0; method < 4; ++method) {
        SCOPED_TRACE("method " + std::to_string(method));
        SmartReference<Mesh> unframed = referenceTriangle(1.0f);
        unframed->allocIndices(0);
        EXPECT_FALSE(TangentGenerator::generateForImport(method, unframed));
        const SmartReference<Mesh> framed = referenceTriangle(1.0f);
        unsigned lists = 0;
        {
            const corvane_test::MeshListRefusal counting;
            EXPECT_TRUE(TangentGenerator::generateForImport(method, framed));
            lists = counting.asked();
        }
        EXPECT_GT(lists, 0u);
        for (unsigned refused = 0; refused < lists; ++refused) {
            const SmartReference<Mesh> mesh = referenceTriangle(1.0f);
            const corvane_test::MeshListRefusal refusal(refused);
            EXPECT_THROW(TangentGenerator::generateForImport(method, mesh), std::bad_alloc) << "list " << refused;
        }
    }
}

TEST(TangentGenerator, ReferenceAndMirroredTriangles)
{
    // Method 3 gives the bitangent (0, -1, 0) where the others give (0, 1, 0); mirroring u flips
    // only the tangent, for every method.
    const struct { int method; float uSign; std::vector<float> tangent, bitangent; } cases[] = {
        {0, 1, {1, 0, 0}, {0, 1, 0}},  {0, -1, {-1, 0, 0}, {0, 1, 0}},
        {2, 1, {1, 0, 0}, {0, 1, 0}},  {2, -1, {-1, 0, 0}, {0, 1, 0}},
        {3, 1, {1, 0, 0}, {0, -1, 0}}, {3, -1, {-1, 0, 0}, {0, -1, 0}},
        {1, 1, {1, 0, 0}, {0, 1, 0}},  {1, -1, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        const SmartReference<Mesh> mesh = referenceTriangle(c.uSign);
        const SmartReference<Mesh> result = TangentGenerator::create(c.method)->generate(mesh);
        ASSERT_TRUE(result);
        // The Mikk method (1) returns a new mesh; the others write the channels into the mesh they
        // are given.
        EXPECT_EQ(result == mesh, c.method != 1) << "methods 0, 2 and 3 work in place";
        EXPECT_EQ(result->mAttribComponents[Mesh::ATTRIB_TANGENT], 3);
        EXPECT_EQ(result->mAttribComponents[Mesh::ATTRIB_BITANGENT], 3);
        for (uint32_t vertex = 0; vertex < 3; ++vertex) {
            EXPECT_TRUE(vectorIs(tangentOf(result, vertex), c.tangent)) << c.method << " " << c.uSign;
            EXPECT_TRUE(vectorIs(bitangentOf(result, vertex), c.bitangent)) << c.method << " " << c.uSign;
        }
    }
}

TEST(TangentGenerator, TrianglesWithoutTextureAreaFallBack)
{
    // Equal texture coordinates add nothing: the vertices end on the fallbacks.
    const struct { int method; std::vector<float> tangent, bitangent; } cases[] = {
        {0, {1, 0, 0}, {0, 1, 0}},
        {3, {1, 0, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        // All three texture coordinates are (0.5, 0.5), so the triangle has no texture area to
        // derive a frame from.
        const SmartReference<Mesh> mesh = meshFromLists({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1},
                                                        {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 2});
        ASSERT_TRUE(TangentGenerator::create(c.method)->generate(mesh));
        for (uint32_t vertex = 0; vertex < 3; ++vertex) {
            EXPECT_TRUE(vectorIs(tangentOf(mesh, vertex), c.tangent)) << c.method;
            EXPECT_TRUE(vectorIs(bitangentOf(mesh, vertex), c.bitangent)) << c.method;
        }
    }
}

TEST(TangentGenerator, TriangleTooThinInTextureToDivideByAddsNothing)
{
    // Vertex 0 is shared by a good triangle mapped u = y, v = -x and one whose
    // texture width is 1e-40, so 1 / det overflows. The good frame must
    // survive instead of the whole vertex falling back.
    const struct { int method; std::vector<float> tangent, bitangent; } cases[] = {
        {0, {0, 1, 0}, {-1, 0, 0}},
        {2, {0, 1, 0}, {-1, 0, 0}},
        {3, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Triangle (0, 1, 2) maps u = y and v = -x. Triangle (0, 3, 4) has texture edges (1e-40,
        // 0) and (0, 1), so det = 1e-40 and 1 / det = 1e40, beyond float range. Only that term
        // must be dropped.
        const SmartReference<Mesh> mesh = meshFromLists({0, 0, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0, 0, 1, 0},
                                                        {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
                                                        {0, 0, 0, 1, -1, 0, 1e-40f, 0, 0, 1}, {0, 1, 2, 0, 3, 4});
        ASSERT_TRUE(TangentGenerator::create(c.method)->generate(mesh));
        EXPECT_TRUE(vectorIs(tangentOf(mesh, 0), c.tangent)) << c.method;
        EXPECT_TRUE(vectorIs(bitangentOf(mesh, 0), c.bitangent)) << c.method;
    }
}

TEST(TangentGenerator, VectorHelpers)
{
    // Expected outputs of perpendicular for four normals, unit or not.
    const struct { std::vector<float> normal, perpendicular; } perpendiculars[] = {
        {{0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{1, 1, 0}, {0, 0, 1}},
        {{1, 1, 1}, {1 / std::sqrt(6.0f), 1 / std::sqrt(6.0f), -2 / std::sqrt(6.0f)}},
    };
    for (const auto& c : perpendiculars) {
        float out[3];
        TangentGenerator::perpendicular(c.normal.data(), out);
        EXPECT_TRUE(vectorIs(out, c.perpendicular));

        // A tangent along a unit normal has nothing left: the perpendicular
        // stands in. (Normals are used as stored, so only unit ones say this.)
        if (std::fabs(c.normal[0] * c.normal[0] + c.normal[1] * c.normal[1] + c.normal[2] * c.normal[2] - 1) > 0)
            continue;
        // A tangent of 3n lies along the normal, so removing its normal part leaves zero length.
        float tangent[3] = {3 * c.normal[0], 3 * c.normal[1], 3 * c.normal[2]}, bitangent[3] = {0, 0, 0};
        TangentGenerator::orthoNormalize(tangent, bitangent, c.normal.data());
        EXPECT_TRUE(vectorIs(tangent, c.perpendicular, 1e-5f));
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). Zero and 1e-30 return false and stay
    // unchanged. ±3e38, whose squared sum overflows float, still normalizes to (√0.5, -√0.5, 0).
    const struct { std::vector<float> v; bool ok; std::vector<float> out; } normalizations[] = {
        {{3, 0, 4}, true, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, false, {0, 0, 0}},
        {{1e-30f, 0, 0}, false, {1e-30f, 0, 0}},
        {{3e38f, -3e38f, 0}, true, {std::sqrt(0.5f), -std::sqrt(0.5f), 0}},
    };
    for (const auto& c : normalizations) {
        std::vector<float> v = c.v;
        EXPECT_EQ(TangentGenerator::normalize(v.data()), c.ok);
        EXPECT_TRUE(vectorIs(v.data(), c.out));
    }
    float withNaN[3] = {nan, 1, 0};
    EXPECT_FALSE(TangentGenerator::normalize(withNaN));
    EXPECT_TRUE(std::isnan(withNaN[0]));
}

TEST(TangentGenerator, MikkWeldsTwoTrianglesToFourVerticesAndLeavesTheInputAlone)
{
    // A unit square split on the diagonal 0–2, with texture coordinates equal to x and y.
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    const SmartReference<Mesh> mesh = meshFromLists(positions, normals, texCoords, {0, 1, 2, 0, 2, 3});
    const SmartReference<Mesh> result = TangentGenerator::create(TangentGenerator::TANGENT_METHOD_MIKK)->generate(mesh);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mVertexCount, 4u);
    EXPECT_EQ(result->mIndexCount, 6u);
    for (uint32_t vertex = 0; vertex < 4; ++vertex) {
        EXPECT_TRUE(vectorIs(tangentOf(result, vertex), {1, 0, 0}));
        EXPECT_TRUE(vectorIs(bitangentOf(result, vertex), {0, 1, 0}));
    }
    // The input mesh keeps its 4 vertices, gets no tangent channel, and keeps its texture
    // coordinates and indices byte for byte.
    EXPECT_EQ(mesh->mVertexCount, 4u);
    EXPECT_EQ(mesh->mAttribs[Mesh::ATTRIB_TANGENT], nullptr);
    EXPECT_EQ(std::memcmp(mesh->mAttribs[Mesh::ATTRIB_TEXCOORD0].get(), texCoords.data(), texCoords.size() * 4), 0);
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(std::memcmp(mesh->mIndices.get(), indices, sizeof indices), 0);

    // Mirrored across the diagonal: the diagonal's vertices split in two.
    const SmartReference<Mesh> mirrored =
        meshFromLists(positions, normals, {0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 3, 1, 2, 3});
    // Triangles (0, 1, 3) and (1, 2, 3) map the diagonal 1–3 with opposite handedness. Vertices 1
    // and 3 each split in two, so 4 vertices become 6.
    const SmartReference<Mesh> split = TangentGenerator::create(TangentGenerator::TANGENT_METHOD_MIKK)->generate(mirrored);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->mVertexCount, 6u);
}

TEST(TangentGenerator, MikkWeldsASmoothGridBackToItsVertices)
{
    // A curved 12 x 9 grid with one texture map and normals from its faces:
    // every corner of a vertex joins the same group, so the weld gives back
    // exactly the vertices that went in.
    const uint32_t width = 12, height = 9;
    // 13 × 10 = 130 vertices and 12 × 9 quads of two triangles each, 216 triangles in all.
    std::vector<float> positions, texCoords;
    std::vector<uint32_t> indices;
    for (uint32_t y = 0; y <= height; ++y)
        for (uint32_t x = 0; x <= width; ++x) {
            positions.insert(positions.end(), {float(x), float(y), 0.3f * std::sin(0.6f * x) * std::cos(0.4f * y)});
            texCoords.insert(texCoords.end(), {0.1f * x, 0.1f * y});
        }
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // a and b are neighbours on row y, and d and c sit directly above them on row y + 1.
            const uint32_t a = y * (width + 1) + x, b = a + 1, c = b + width + 1, d = a + width + 1;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    const SmartReference<Mesh> mesh = meshFromLists(positions, {}, texCoords, indices);
    // No normal list was given, so the normals come from generateNormals, which must succeed
    // first.
    ASSERT_TRUE(vesk::MeshEditor::generateNormals(mesh));
    const SmartReference<Mesh> result = TangentGenerator::create(TangentGenerator::TANGENT_METHOD_MIKK)->generate(mesh);
    ASSERT_TRUE(result);
    // With one texture map and smooth normals, no corner splits, so the weld keeps all 130
    // vertices.
    EXPECT_EQ(result->mVertexCount, mesh->mVertexCount);
    // Renumbered in the order of first use, each corner still on its vertex.
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(std::memcmp(result->mAttribs[Mesh::ATTRIB_POSITION].get() + 3 * result->mIndices[i],
                              mesh->mAttribs[Mesh::ATTRIB_POSITION].get() + 3 * mesh->mIndices[i], 12),
                  0);
    // Since u = 0.1 x, each tangent must be unit length and point mostly along +x.
    for (uint32_t vertex = 0; vertex < result->mVertexCount; ++vertex) {
        const float* t = tangentOf(result, vertex);
        EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-5f);
        EXPECT_GT(t[0], 0.5f) << "u runs along x";
    }
}
