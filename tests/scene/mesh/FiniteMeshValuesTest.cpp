#include <gtest/gtest.h>

#include "corvane/scene/mesh/FiniteMeshValues.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "corvane/scene/mesh/TangentGenerator.h"
#include "scene/MeshFixtures.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"

namespace vesk {
namespace {

using corvane_test::channelOf;
using corvane_test::makeMesh;
using corvane_test::sInf;
using corvane_test::sNaN;

// Two triangles of a unit square in the XY plane, facing +Z, with every
// channel a reader may give: vertex 3 is the second triangle's alone.
SmartReference<Mesh> square(const std::vector<corvane_test::Channel>& replaced)
{
    std::vector<corvane_test::Channel> channels = {
        {Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
        {Mesh::ATTRIB_NORMAL, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 1, 1, 0, 1}},
        {Mesh::ATTRIB_TEXCOORD1, 2, {0, 0, 1, 0, 1, 1, 0, 1}},
        {Mesh::ATTRIB_COLOR, 4, std::vector<float>(16, 0.5f)},
        {Mesh::ATTRIB_TANGENT, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
        {Mesh::ATTRIB_BITANGENT, 3, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}},
    };
    for (const corvane_test::Channel& channel : replaced)
        for (corvane_test::Channel& own : channels)
            if (own.channel == channel.channel)
                own = channel;
    return makeMesh(4, {0, 1, 2, 0, 2, 3}, channels, {0, 1, 1, 2, 2, 0, 2, 3, 3, 0});
}

std::vector<float> withValue(std::vector<float> values, size_t at, float value)
{
    values[at] = value;
    return values;
}

NamedMesh named(const SmartReference<Mesh>& mesh, const char* name, int method)
{
    NamedMesh named;
    named.name = name;
    named.mesh = mesh;
    named.tangentMethod = method;
    return named;
}

// Every value a reader may leave that is not finite is replaced, whatever
// the channel and however it is not finite: a normal from its faces (the
// square faces +Z), a texture coordinate by 0, a colour component by 1,
// a tangent frame made again around the normals; a vertex at a position
// that is not finite loses its triangles and edges. One line per mesh
// counts what was replaced and the triangles left out; a mesh without such
// values is left as it is.
TEST(FiniteMeshValues, EveryValueThatIsNotFiniteIsReplacedAndCounted)
{
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<float> tangents = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    const struct {
        const char* what;
        corvane_test::Channel channel;
        int method;
        uint64_t replaced;
        uint32_t indices;
        unsigned changed;
        std::vector<float> expected;
    } cases[] = {
        {"nothing", {Mesh::ATTRIB_NORMAL, 3, normals}, 0, 0, 6, Mesh::ATTRIB_NORMAL, normals},
        {"a NaN normal", {Mesh::ATTRIB_NORMAL, 3, withValue(normals, 3, sNaN)}, 0, 1, 6, Mesh::ATTRIB_NORMAL, normals},
        {"an infinite normal of the file's frame",
         {Mesh::ATTRIB_NORMAL, 3, withValue(normals, 11, -sInf)}, -1, 1, 6, Mesh::ATTRIB_NORMAL, normals},
        {"a normal all NaN", {Mesh::ATTRIB_NORMAL, 3, std::vector<float>(12, sNaN)}, 2, 12, 6,
         Mesh::ATTRIB_NORMAL, normals},
        {"a NaN texture coordinate", {Mesh::ATTRIB_TEXCOORD0, 2, withValue(texCoords, 2, sNaN)}, 0, 1, 6,
         Mesh::ATTRIB_TEXCOORD0, withValue(texCoords, 2, 0)},
        {"an infinite one of the second set", {Mesh::ATTRIB_TEXCOORD1, 2, withValue(texCoords, 7, sInf)}, 0, 1, 6,
         Mesh::ATTRIB_TEXCOORD1, withValue(texCoords, 7, 0)},
        {"a NaN colour", {Mesh::ATTRIB_COLOR, 4, withValue(std::vector<float>(16, 0.5f), 5, sNaN)}, 0, 1, 6,
         Mesh::ATTRIB_COLOR, withValue(std::vector<float>(16, 0.5f), 5, 1)},
        {"a NaN tangent of the file's frame", {Mesh::ATTRIB_TANGENT, 3, withValue(tangents, 1, sNaN)}, -1, 1, 6,
         Mesh::ATTRIB_TANGENT, tangents},
        {"a NaN tangent of a method", {Mesh::ATTRIB_TANGENT, 3, std::vector<float>(12, sNaN)}, 1, 12, 6,
         Mesh::ATTRIB_TANGENT, tangents},
        {"a position beyond floats",
         {Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, -sInf, 0}}, 0, 1, 3, Mesh::ATTRIB_POSITION,
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NamedMesh part = named(square({c.channel}), "part", c.method);
        corvane_test::LogRecorder log;
        EXPECT_EQ(FiniteMeshValues::settle(part), c.replaced);
        const SmartReference<Mesh>& mesh = part.mesh;
        for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel)
            for (const float value : channelOf(mesh, channel))
                ASSERT_TRUE(std::isfinite(value)) << channel;
        const std::vector<float> got = channelOf(mesh, c.changed);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << i;
        EXPECT_EQ(mesh->mIndexCount, c.indices);
        EXPECT_EQ(mesh->mWireframeIndexCount, c.indices == 6 ? 10u : 6u);
        const std::string values = c.replaced == 1 ? " value that is not finite" : " values that are not finite";
        const std::string line = "mesh 'part': " + std::to_string(c.replaced) + values + " replaced" +
                                 (c.indices == 3 ? ", 1 triangle at a position that is not finite left out" : "");
        EXPECT_EQ(log.lines(), c.replaced ? std::vector<std::string>{line} : std::vector<std::string>{});
    }
}

// The triangles a reader left out before (for a position that is not
// finite: it never made the vertex) are told in the mesh's one line, with
// those dropped here, once: a mesh settled again says nothing more.
TEST(FiniteMeshValues, TheLineCountsTheTrianglesLeftOutByTheReaderAndHere)
{
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const struct {
        const char* what;
        uint64_t byReader;
        std::vector<float> positions;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing", 0, positions, {}},
        {"by the reader alone", 4, positions,
         {"mesh 'part': 4 triangles at a position that is not finite left out"}},
        {"one by the reader", 1, positions, {"mesh 'part': 1 triangle at a position that is not finite left out"}},
        {"by the reader and here", 2, withValue(positions, 10, sNaN),
         {"mesh 'part': 1 value that is not finite replaced, 3 triangles at a position that is not finite left "
          "out"}},
        {"here, the vertex both triangles share", 0, withValue(positions, 0, sInf),
         {"mesh 'part': 1 value that is not finite replaced, 2 triangles at a position that is not finite left "
          "out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NamedMesh part = named(square({{Mesh::ATTRIB_POSITION, 3, c.positions}}), "part", 0);
        part.trianglesLeftOut = c.byReader;
        corvane_test::LogRecorder log;
        FiniteMeshValues::settle(part);
        EXPECT_EQ(log.lines(), c.lines);
        EXPECT_EQ(part.trianglesLeftOut, 0u);
        FiniteMeshValues::settle(part);
        EXPECT_EQ(log.lines(), c.lines) << "told once";
    }
}

// A normal made again is one of its faces' directions even where the faces
// disagree, and a vertex no face gives a direction to faces +Z.
TEST(FiniteMeshValues, ANormalMadeAgainComesFromItsFaces)
{
    const SmartReference<Mesh> mesh =
        makeMesh(5, {0, 1, 2, 0, 3, 1}, {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 7, 7}},
                                         {Mesh::ATTRIB_NORMAL, 3, std::vector<float>(15, sNaN)}});
    NamedMesh corner = named(mesh, "corner", TangentGenerator::TANGENT_METHOD_FROM_FILE);
    FiniteMeshValues::settle(corner);
    const std::vector<float> normals = channelOf(mesh, Mesh::ATTRIB_NORMAL);
    const float half = std::sqrt(0.5f);
    const std::vector<float> expected = {0, half, half, 0, half, half, 0, 0, 1, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(normals.size(), expected.size());
    for (size_t i = 0; i < normals.size(); ++i)
        EXPECT_NEAR(normals[i], expected[i], 1e-6f) << i;
}

} // namespace
} // namespace vesk
