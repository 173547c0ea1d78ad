/*
 * Runs OBJReader::read over OBJ text held in memory, and once over a large sparse file through a
 * counting stream. It checks how faces, groups, numbers and colours become NamedMesh entries.
 * readOBJ wraps text in a MemoryReadStream and expects the read to succeed, so each test using it
 * also checks that its input is accepted. Only the damaged-line test calls read directly and
 * expects failure with an ImportFailure. Results are inspected through channelOf for attribute
 * data, trianglesOf for index lists, and the mesh's own range checks on indices and wireframe
 * indices.
 */
#include <gtest/gtest.h>

#include "corvane/scene/import/OBJReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "scene/MeshFixtures.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::channelOf;

// method is passed through as the tangent method; a failed read is reported, but whatever output
// exists is still returned.
std::vector<NamedMesh> readOBJ(const std::string& text, int method = 0)
{
    MemoryReadStream stream(text.data(), int64_t(text.size()));
    std::vector<NamedMesh> out;
    EXPECT_TRUE(OBJReader::read(stream, method, out));
    return out;
}

std::vector<uint32_t> trianglesOf(const NamedMesh& named)
{
    // Copies the triangle index list: mIndexCount entries, three per triangle.
    return std::vector<uint32_t>(named.mesh->mIndices.get(), named.mesh->mIndices.get() + named.mesh->mIndexCount);
}

// The eight corners of the unit cube, one v line each, numbered 1 to 8 in OBJ's one-based order.
const char* const sCubeVertexLines = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n";
// Four corners per face, so every face is a quad that the reader must split.
const char* const sCubeFaceCorners[6] = {"1 4 3 2", "5 6 7 8", "1 2 6 5", "2 3 7 6", "3 4 8 7", "4 1 5 8"};

// With faceNormals, six vn lines are added and each corner of face f gets //f+1, one normal per
// face: "1 4 3 2" becomes "f 1//1 4//1 3//1 2//1". Face lines end in CR LF.
std::string cube(bool faceNormals)
{
    std::string text = sCubeVertexLines;
    if (faceNormals)
        text += "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n";
    for (int f = 0; f < 6; ++f) {
        text += "f";
        const std::string corners = sCubeFaceCorners[f];
        for (size_t start = 0; start < corners.size();) {
            // find returns npos after the last corner; min turns that into the string's end so the
            // final corner is taken too.
            const size_t end = std::min(corners.find(' ', start), corners.size());
            text += " " + corners.substr(start, end - start) + (faceNormals ? "//" + std::to_string(f + 1) : "");
            start = end + 1;
        }
        text += "\r\n";
    }
    return text;
}

TEST(OBJReader, CubeWithAndWithoutFaceNormals)
{
    struct Case
    {
        bool faceNormals;
        uint32_t vertices;
        uint32_t wireframe;
    } cases[] = {{false, 8, 24}, {true, 24, 48}};
    for (const Case& c : cases) {
        const std::vector<NamedMesh> out = readOBJ(cube(c.faceNormals));
        ASSERT_EQ(out.size(), 1u);
        const Mesh& mesh = *out[0].mesh;
        // With no g or o line, the single mesh is named mesh.
        EXPECT_EQ(out[0].name, "mesh");
        EXPECT_EQ(mesh.mVertexCount, c.vertices);
        EXPECT_EQ(mesh.mIndexCount, 36u);
        EXPECT_EQ(mesh.mWireframeIndexCount, c.wireframe) << "each edge once per pair of vertices";
        EXPECT_TRUE(mesh.indicesInRange()) << "no mark bit is left";
        const std::vector<float> normals = channelOf(out[0].mesh, Mesh::ATTRIB_NORMAL);
        // Normals are unit length whether they come from vn lines or, without them, are computed
        // for the cube.
        for (uint32_t v = 0; v < mesh.mVertexCount; ++v)
            EXPECT_NEAR(std::hypot(normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]), 1.0f, 1e-5f);
        EXPECT_TRUE(mesh.hasAttrib(Mesh::ATTRIB_TANGENT, 3));
    }
}

TEST(OBJReader, QuadsSplitOnTheShorterDiagonal)
{
    // A tie goes to the b-d split, as the square shows. In the second case a-c runs from (0,0) to
    // (1,1), length sqrt 2, while b-d runs from (2,-1) to (-1,2), sqrt 18; the third case swaps
    // these.
    struct Case
    {
        const char* what;
        const char* positions;
        std::vector<uint32_t> triangles;
    } cases[] = {
        {"square: equal diagonals", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n", {0, 1, 3, 1, 2, 3}},
        {"a-c shorter", "v 0 0 0\nv 2 -1 0\nv 1 1 0\nv -1 2 0\n", {0, 1, 2, 0, 2, 3}},
        {"b-d shorter", "v 0 0 0\nv 1 0 0\nv 3 3 0\nv 0 1 0\n", {0, 1, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        const std::vector<NamedMesh> out = readOBJ(std::string(c.positions) + "f 1 2 3 4\n");
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(trianglesOf(out[0]), c.triangles) << c.what;
    }
}

TEST(OBJReader, NumberFormsAndNegativeIndices)
{
    // A negative index counts back from the last line read, so with five positions -4 is the
    // second and -1 the fifth. The unused first position does not become a vertex, leaving 12
    // floats, and "v 1 2" gets z 0.
    const std::vector<NamedMesh> out = readOBJ("v 9 9 9\nv 1.5e2 -.25 2E-1\nv 1 2\nv 0 0 0\nv 5 5 5\n"
                                               "vt 0.5 0.25 1\nvt 1 1\nf -4/-2 -3/-1 -2/-2 -1/-1\n");
    ASSERT_EQ(out.size(), 1u);
    const std::vector<float> positions = channelOf(out[0].mesh, Mesh::ATTRIB_POSITION);
    ASSERT_EQ(positions.size(), 12u);
    const float expected[12] = {150, -0.25f, 0.2f, 1, 2, 0, 0, 0, 0, 5, 5, 5};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(positions[i], expected[i]) << i;
    const std::vector<float> texCoords = channelOf(out[0].mesh, Mesh::ATTRIB_TEXCOORD0);
    EXPECT_EQ(std::vector<float>(texCoords.begin(), texCoords.begin() + 2), (std::vector<float>{0.5f, 0.25f}));
}

TEST(OBJReader, GroupsAndObjectsSwitchByName)
{
    const char* const positions = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<std::string> names;
        std::vector<uint32_t> triangles;
        // Each group shares its own vertices, never another group's.
        std::vector<uint32_t> vertices;
    } cases[] = {
        {"a, b, a again", "g a\nf 1 2 3\ng b\nf 1 2 3\ng a\nf 2 4 3\n", {"a", "b"}, {6, 3}, {4, 3}},
        {"objects", "o a\nf 1 2 3\no b\nf 1 2 3\no a\nf 2 4 3\n", {"a", "b"}, {6, 3}, {4, 3}},
        {"faces first go to mesh, an empty group gives nothing", "f 1 2 3\ng empty\ng full \t\r\nf 1 2 3\n",
         {"mesh", "full"}, {3, 3}, {3, 3}},
        {"a nameless group is mesh", "g a\nf 1 2 3\ng\nf 2 4 3\no \nf 1 2 3\n", {"mesh", "a"}, {6, 3}, {4, 3}},
    };
    // Faces under a repeated name merge: in the first case a holds faces 1 and 3, six indices over
    // positions 1 to 4. Trailing blanks and CR are cut from a name, and a group without faces
    // yields no mesh. A nameless g or o joins mesh, which comes out first even though a took faces
    // before it.
    for (const Case& c : cases) {
        const std::vector<NamedMesh> out = readOBJ(positions + c.body);
        ASSERT_EQ(out.size(), c.names.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].name, c.names[i]) << c.what;
            EXPECT_EQ(out[i].mesh->mIndexCount, c.triangles[i]) << c.what;
            EXPECT_EQ(out[i].mesh->mVertexCount, c.vertices[i]) << c.what;
        }
    }
}

TEST(OBJReader, ColoursReachTheMeshOnlyWithOnePerPosition)
{
    const std::string faces = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // Three complete eight-digit groups, one per position, give four-component colours; digits are
    // read in either case.
    const std::vector<NamedMesh> coloured = readOBJ("#MRGB ffff0000FF00ff0080808080\n" + faces);
    ASSERT_EQ(coloured.size(), 1u);
    const std::vector<float> colours = channelOf(coloured[0].mesh, Mesh::ATTRIB_COLOR);
    ASSERT_EQ(colours.size(), 12u);
    EXPECT_EQ(std::vector<float>(colours.begin(), colours.begin() + 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(colours.begin() + 4, colours.begin() + 8), (std::vector<float>{0, 1, 0, 1}));
    // The last group here is two digits short, 22 digits in all, so there are only two colours for
    // three positions.
    const std::vector<NamedMesh> short_ = readOBJ("#MRGB ffff0000ff00ff00808080\n" + faces);
    EXPECT_EQ(short_[0].mesh->mAttribComponents[Mesh::ATTRIB_COLOR], 0) << "the unfinished group is dropped";
}

// What the format leaves open, and the faults of overlong input: each line
// here once made the reader leave a list, loop or keep a mark.
TEST(OBJReader, HostileFacesAndNumbersStayInsideTheLists)
{
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // triangles is what the first mesh keeps, or zero when no mesh is produced. 4294967297 would
    // wrap to 1 in 32 bits, yet it must void its face. The overlong digits in the last case make
    // position 1 not finite, so only f 2 3 4 survives. The bare v before CR still counts, which
    // makes 4 a valid index.
    struct Case
    {
        const char* what;
        std::string text;
        uint32_t triangles;
    } cases[] = {
        {"index 0 skips the face", three + "f 0 1 2\nf 1 2 3\n", 3},
        {"position past the end skips the face", three + "f 1 2 4\nf 1 2 3\n", 3},
        {"counting back past the start", three + "f -4 -1 -2\n", 0},
        {"beyond 32 bits", three + "f 99999999999999999999999 1 2\nf 4294967297 1 2\n", 0},
        {"forward references", "f 1 2 3\n" + three, 3},
        {"fewer than three corners", three + "f 1 2\nf\nf 1\n", 0},
        {"text after the last corner", three + "f 1 2 3 # 1 2\n", 3},
        {"texture and normal outside count as absent", three + "vn 0 0 1\nf 1/5/1 2/0/7 3/-9/-1\n", 3},
        {"parameter-space vertices are no positions", "vp 5 5\n" + three + "vp 1\nf 1 2 3\nf 1 2 4\n", 3},
        {"a bare v before CR is a position", "v\r\n" + three + "f 2 3 4\n", 3},
        {"huge digit strings", "v " + std::string(500, '9') + " 1e99999999999999 -." + std::string(500, '1') +
                                   "e-99999999999\n" + three + "f 1 2 3\nf 2 3 4\n", 3},
    };
    for (const Case& c : cases) {
        const std::vector<NamedMesh> out = readOBJ(c.text);
        // Only the first mesh's count is compared, but every mesh produced must pass both range
        // checks.
        const uint32_t triangles = out.empty() ? 0 : out[0].mesh->mIndexCount;
        EXPECT_EQ(triangles, c.triangles) << c.what;
        for (const NamedMesh& named : out) {
            EXPECT_TRUE(named.mesh->indicesInRange()) << c.what;
            EXPECT_TRUE(named.mesh->wireframeIndicesInRange()) << c.what;
        }
    }
}

// A corner names the same vertex wherever its lines stand: before its
// positions, after them, in a group entered again.
TEST(OBJReader, EqualCornersShareTheirVertex)
{
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // Vertex count of the first mesh, or 0 when nothing is produced.
    const auto vertices = [](const std::string& text) {
        const std::vector<NamedMesh> out = readOBJ(text);
        return out.empty() ? 0u : out[0].mesh->mVertexCount;
    };
    EXPECT_EQ(vertices("f 1 2 3\n" + three + "f 1 2 3\nf 3 2 1\n"), 3u) << "a face before and after the positions";
    // The distinct corners are 1//1, 2, 3, 2//1 and 1, five in all: a corner with a normal differs
    // from the same position without one.
    EXPECT_EQ(vertices("vn 0 0 1\nf 1//1 2 3\n" + three + "f 1//1 2//1 3\nf 1 2 3\n"), 5u) << "with normals";
    EXPECT_EQ(vertices(three + "g a\nf 1 2 3\ng b\nf 1 2 3\ng a\nf 3 2 1\n"), 3u) << "a group entered again";
}

// A face of 50,000 corners is longer than the first buffer; so is a
// position with an overlong number, which reads as not finite.
TEST(OBJReader, LinesLongerThanTheBufferAreReadWhole)
{
    // 50,000 positions on a grid 100 wide, and one face through all of them whose line, as
    // asserted, exceeds sBufferBytes.
    const int count = 50000;
    std::string text, face = "f";
    for (int i = 0; i < count; ++i) {
        text += "v " + std::to_string(i % 100) + " " + std::to_string(i / 100) + " 0\n";
        face += " " + std::to_string(i + 1);
    }
    ASSERT_GT(face.size(), OBJReader::sBufferBytes);
    text += face + "\n";
    // Position 50,001 holds sBufferBytes + 100 sevens, which overflow float, so the group after
    // keeps only f 1 2 3.
    text += "v " + std::string(OBJReader::sBufferBytes + 100, '7') + "\n";
    text += "g after\nf 1 2 3\nf 1 2 " + std::to_string(count + 1) + "\n";
    const std::vector<NamedMesh> out = readOBJ(text);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].mesh->mVertexCount, uint32_t(count));
    // A polygon of n corners fans into n - 2 triangles.
    EXPECT_EQ(out[0].mesh->mIndexCount, uint32_t(3 * (count - 2)));
    EXPECT_EQ(out[1].name, "after");
    EXPECT_EQ(out[1].mesh->mIndexCount, 3u) << "the overlong position is no position";
}

// A file of zeros, or one whose lines run on into zeros, holds no line
// end for megabytes: it is read once, in pieces no larger than the first
// buffer, and what its lines say before the zeros still counts.
TEST(OBJReader, LongLinesOfZerosAreReadInOnePassThroughTheFirstBuffer)
{
    // Only the unterminated face after three positions yields a mesh. A comment, a partial #MRGB
    // line or a lone group name before the zeros yields none, and the read still succeeds.
    const struct
    {
        const char* start;
        size_t meshes;
    } cases[] = {
        {"", 0},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", 1},
        {"# a comment", 0},
        {"#MRGB ff", 0},
        {"g named", 0},
    };
    const corvane_test::TempFolder folder;
    // 64 MiB; ftruncate fills everything past the start text with zeros without writing them.
    const int64_t size = int64_t{64} << 20;
    for (const auto& c : cases) {
        const std::string path = folder.file("zeros.obj");
        // O_TRUNC empties the file for each case, so one case's start text never carries into the
        // next.
        const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const ssize_t length = ssize_t(std::strlen(c.start));
        ASSERT_EQ(::write(fd, c.start, size_t(length)), length);
        ASSERT_EQ(::ftruncate(fd, size), 0) << "a sparse file: no disk space used";
        ::close(fd);
        FileStream file(path.c_str(), FileStream::OPEN_MODE_READ);
        corvane_test::CountingStream counted(file);
        std::vector<NamedMesh> out;
        EXPECT_TRUE(OBJReader::read(counted, 0, out)) << c.start;
        EXPECT_EQ(out.size(), c.meshes) << c.start;
        // mBytes must equal the file size: the zeros are read to the end, not cut short.
        EXPECT_EQ(counted.mBytes, size) << c.start;
        EXPECT_LE(counted.mLargestRead, int64_t(OBJReader::sBufferBytes)) << c.start;
        // At most about two reads per buffer's worth of file: for 64 MiB and a buffer of B bytes,
        // 2 * (64 MiB / B) + 2.
        EXPECT_LE(counted.mReads, 2 * (size / int64_t(OBJReader::sBufferBytes)) + 2) << c.start;
        EXPECT_EQ(counted.mMoves, 0) << c.start;
    }
}

// Numbers beyond the float range: the faces that use such a position are
// skipped like a bad index, and the bounds stay finite. The triangles so
// left out are counted, for the mesh's line; a group left with none tells
// them at once.
TEST(OBJReader, PositionsThatAreNotFiniteAreInvalid)
{
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // 1e39 and the larger values exceed float's largest finite value, about 3.4e38, so each makes
    // position 4 not finite.
    for (const char* far : {"v 1e39 0 0\n", "v 0 -1e39 0\n", "v 0 0 1e400\n", "v 0 0 -99e99999\n"}) {
        corvane_test::LogRecorder log;
        const std::vector<NamedMesh> out =
            readOBJ(three + far + "f 1 2 3\nf 1 2 4\nf 4 2 3\ng gone\nf 4 3 2\n");
        ASSERT_EQ(out.size(), 1u) << far;
        EXPECT_EQ(out[0].mesh->mIndexCount, 3u) << far;
        // The kept mesh reports its two dropped triangles in trianglesLeftOut. The log holds only
        // the line for gone, which yields no mesh.
        EXPECT_EQ(out[0].trianglesLeftOut, 2u) << far;
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"mesh 'gone': 1 triangle at a position that is not finite left out"});
        // No value of the far position reaches the channel, because no kept face uses it.
        for (float value : channelOf(out[0].mesh, Mesh::ATTRIB_POSITION))
            EXPECT_TRUE(std::isfinite(value)) << far;
        float minimum[3], maximum[3];
        ASSERT_TRUE(MeshEditor::computeBounds(out[0].mesh, minimum, maximum)) << far;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_TRUE(std::isfinite(minimum[axis]) && std::isfinite(maximum[axis])) << far;
    }
}

// Exporters write a value that is not finite as a word, in C's spellings
// or the older Windows ones: in a position, texture coordinate or normal,
// each is read as the value it names, and the numbers after it keep their
// places. A position so read is no place for a face (its triangle is left
// out and counted); a texture coordinate or normal reaches the mesh as it
// is, for the importer to settle.
TEST(OBJReader, WordsForValuesThatAreNotFiniteAreReadAsThoseValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* spelled;
        float value;
    } words[] = {
        {"nan", NAN},        {"-nan", NAN},         {"NaN", NAN},       {"+NAN", NAN},      {"-nan(ind)", NAN},
        {"nan(snan)", NAN},  {"1.#IND", NAN},       {"-1.#IND", NAN},   {"1.#QNAN", NAN},   {"1.#QNAN0", NAN},
        {"-1.#IND00", NAN},  {"1.#snan", NAN},      {"inf", inf},       {"+inf", inf},      {"INF", inf},
        {"infinity", inf},   {"Infinity", inf},     {"1.#INF", inf},    {"1.#INF00", inf},  {"-inf", -inf},
        {"-Infinity", -inf}, {"-1.#INF", -inf},     {"-1.#INF00", -inf}, {"-INF", -inf},
    };
    const auto same = [](float got, float expected) {
        // NaN never equals itself, so NaN expectations are matched with isnan.
        return std::isnan(expected) ? std::isnan(got) : got == expected;
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.spelled);
        const std::string word = w.spelled;
        const std::vector<NamedMesh> out =
            readOBJ("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 " + word + " 0.5\nvt " + word + " 0.75\nvn 0.5\t" + word +
                    " 1\r\nf 1/1/1 2/1/1 3/1/1\nf 2/1/1 4/1/1 3/1/1\n");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].mesh->mIndexCount, 3u);
        EXPECT_EQ(out[0].trianglesLeftOut, 1u);
        const std::vector<float> uv = channelOf(out[0].mesh, Mesh::ATTRIB_TEXCOORD0);
        ASSERT_EQ(uv.size(), 8u) << "the fourth vertex stays, unplaced";
        EXPECT_TRUE(same(uv[0], w.value)) << uv[0];
        EXPECT_EQ(uv[1], 0.75f);
        const std::vector<float> n = channelOf(out[0].mesh, Mesh::ATTRIB_NORMAL);
        ASSERT_EQ(n.size(), 12u);
        // The normal's neighbours 0.5 and 1 show that the word took exactly one place.
        EXPECT_EQ(n[0], 0.5f);
        EXPECT_TRUE(same(n[1], w.value)) << n[1];
        EXPECT_EQ(n[2], 1.0f);
    }
}

// Any other text where a number stands would give the numbers after it the
// wrong places: the file is damaged there, and the read fails naming the
// line. So would text run on from a number or a face's corner. The words
// after those a line needs (the colours some exporters write after a
// position, a comment) are not read.
TEST(OBJReader, OtherTextWhereANumberStandsDamagesItsLine)
{
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct {
        const char* what;
        std::string text;
        // line is the one-based line of the damage, counting comment, blank and CR LF lines. A #
        // where z should stand is damage, although a line that just ends early, like "v 1 2",
        // reads with z 0.
        uint64_t line;
    } cases[] = {
        {"a stray word in a position", three + "v 1 x 0.5\nf 1 2 3\n", 4},
        {"a word in a texture coordinate", "vt 0.5 abc\n" + three, 1},
        {"a word in a normal", three + "vn 0 0 one\n", 4},
        {"decimal commas", "v 1,5 2,5 3,5\n", 1},
        {"two signs", three + "f 1 2 3\nv +-1 2 3\n", 5},
        {"an exponent without its number", "v 1 e5 0\n", 1},
        {"a word for no value running on", three + "vn nanx 0 1\n", 4},
        {"a longer word", "v infinite 0 0\n", 1},
        {"an unclosed detail", three + "vn nan(ind 0 1\n", 4},
        {"a Windows form that names nothing", "vt 1.#XYZ 0\n", 1},
        {"after CR LF lines and a comment", "# made by hand\r\n" + std::string("v 0 0 0\r\n") + "\r\nv 0 0 #\r\n", 4},
        {"on the last line, without its end", three + "vn 0 1 ?", 4},
        // A number is the whole text between blanks: text run on from one
        // would read as another number, or as its start.
        {"two points", three + "v 1.5.3 2 3\nf 1 2 3\n", 4},
        {"a minus inside", three + "v 1-2 3\n", 4},
        {"a fraction in the exponent", three + "v 1e1.5 1 0\n", 4},
        {"two points in a row", three + "v 1..5 1 0\n", 4},
        {"a hexadecimal float last", three + "v 0 0 0x1p3\n", 4},
        {"a hexadecimal float first", three + "v 0x1p3 0 0\n", 4},
        {"a decimal comma last", three + "v 1 2 3,5\n", 4},
        {"letters after the last number", three + "v 1 1 0abc\n", 4},
        {"a character beyond ASCII", three + "v 0 0 -0\xc3\xa1" "5\n", 4},
        {"a letter between figures", three + "v 0 0 -9.988x87\n", 4},
        {"a texture coordinate", three + "vt 0.5 0.25x\n", 4},
        {"a normal", three + "vn 0 0 1/2\n", 4},
        {"a word for no value with a comma", three + "vn 0 1 nan,\n", 4},
        {"a Windows form with a letter after its figures", three + "vt 1.#INF00x 0\n", 4},
        {"a sign run on", three + "vt -x 0\n", 4},
        // A face's corner is a word too.
        {"a corner's position", three + "f 1 2 3x\n", 4},
        {"a corner's texture coordinate", three + "vt 0 0\nf 1/1 2/1x 3/1\n", 5},
        {"a corner's normal", three + "vn 0 0 1\nf 1//1 2//1.5 3//1\n", 5},
        {"a corner run into the next", three + "f 1 2 3-1\n", 4},
        {"a corner with a fraction", three + "f 1.5 2 3\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryReadStream stream(c.text.data(), int64_t(c.text.size()));
        std::vector<NamedMesh> out;
        ImportFailure refusal;
        corvane_test::LogRecorder log;
        // The ImportFailure is filled with the reason and the line number, and out stays empty
        // because the whole read fails.
        EXPECT_FALSE(OBJReader::read(stream, 0, out, &refusal));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(refusal.reason, ImportFailure::REASON_DAMAGED_LINE);
        EXPECT_EQ(uint64_t(refusal.error), c.line);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot read obj file, line " + std::to_string(c.line) +
                                                        " is damaged: text stands where a number should"});
    }
    // Words after the numbers a line needs pass unread: a fourth coordinate and a word, a w, a tab
    // comment, three colour values, a third texture number followed by words, a fourth normal
    // value, and a comment after a face.
    const std::vector<NamedMesh> after = readOBJ("v 0 0 0 1 more\nv 1 0 0 w\nv 0 1 0\t# comment\n"
                                                 "v 1 1 0 0.5 0.25 1\nvt 0.5 0.5 nan words\nvn 0 0 1 inf\n"
                                                 "f 1/1/1 2/1/1 3/1/1 # 4x\nf 2/1/1 4/1/1 3/1/1\t\r\n");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(channelOf(after[0].mesh, Mesh::ATTRIB_POSITION),
              (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(after[0].mesh->mIndexCount, 6u);
}

// Ten thousand differently named groups once cost megabytes each.
TEST(OBJReader, ManyGroupsEachWithAFace)
{
    // 3000 groups, each with one face over the same three positions; each yields its own mesh, in
    // order of first appearance.
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int g = 0; g < 3000; ++g)
        text += "g part" + std::to_string(g) + "\nf 1 2 3\n";
    const std::vector<NamedMesh> out = readOBJ(text);
    ASSERT_EQ(out.size(), 3000u);
    EXPECT_EQ(out.back().name, "part2999");
}

// Shapes that once put every key into one bucket: one position with many
// normals (one vertex starting thousands of edges), and one polygon with
// many corners.
TEST(OBJReader, OnePositionWithManyNormalsAndALargeFan)
{
    const int count = 20000;
    // Each face gives position 1 a new normal while 2//1 and 3//1 stay shared: count + 2 vertices,
    // and edge 2-3 once plus two new edges per face.
    std::string normals = "v 0 0 0\nv 1 0 0\nv 0 1 0\n", fan, fanFace = "f";
    for (int i = 0; i < count; ++i) {
        normals += "vn 0 0 1\nf 1//" + std::to_string(i + 1) + " 2//1 3//1\n";
        fan += "v " + std::to_string(i % 100) + " " + std::to_string(i / 100) + " 0\n";
        fanFace += " " + std::to_string(i + 1);
    }
    const std::vector<NamedMesh> many = readOBJ(normals);
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0].mesh->mVertexCount, uint32_t(count + 2));
    EXPECT_EQ(many[0].mesh->mWireframeIndexCount, uint32_t(2 * (2 * count + 1))) << "two new edges a face";
    // A 20,000-corner polygon gives n - 2 fan triangles, and only its n outline edges appear in
    // the wireframe.
    const std::vector<NamedMesh> polygon = readOBJ(fan + fanFace + "\n");
    ASSERT_EQ(polygon.size(), 1u);
    EXPECT_EQ(polygon[0].mesh->mVertexCount, uint32_t(count));
    EXPECT_EQ(polygon[0].mesh->mIndexCount, uint32_t(3 * (count - 2)));
    EXPECT_EQ(polygon[0].mesh->mWireframeIndexCount, uint32_t(2 * count));
}

TEST(OBJReader, EveryTruncationReadsCleanly)
{
    // The text mixes colours, vt, vn, a quad, a two-word group line, an object and negative
    // indices, so cuts land inside every kind of line.
    const std::string text = "#MRGB ff00ff00\nv 0 0 0\nvt 0.5 0.5\nvn 0 0 1\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng a b\n"
                             "f 1/1/1 2/1/1 3/1/1 4/1/1\no c\nf -1 -2 -3\n";
    // Sizes run up to the whole length. Every prefix must read successfully, and every mesh it
    // yields must stay in range.
    for (size_t size = 0; size <= text.size(); ++size)
        for (const NamedMesh& named : readOBJ(text.substr(0, size))) {
            EXPECT_TRUE(named.mesh->indicesInRange()) << size;
            EXPECT_TRUE(named.mesh->wireframeIndicesInRange()) << size;
        }
}

TEST(OBJReader, TangentMethodsAndTheirFrames)
{
    // Each method value, 7 and -1 among them, comes back unchanged in tangentMethod, and tangents
    // are produced for every one.
    for (int method : {0, 1, 2, 3, 7, -1}) {
        const std::vector<NamedMesh> out = readOBJ(cube(false), method);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].tangentMethod, method);
        EXPECT_TRUE(out[0].mesh->hasAttrib(Mesh::ATTRIB_TANGENT, 3)) << method;
    }
}

} // namespace
} // namespace vesk
