/*
 * Tests the reader that turns model files into named meshes with transforms and tangent methods.
 * Most tests build a scene in memory from a MeshRecipe through makeImportedMesh and makeScene,
 * write it with the import library's exporter through exportScene into the fixture's temporary
 * folder, and read it back with readPath, which opens a FileStream and calls FBXReader::read.
 * Several tests first rewrite the exported text, to change the up axis, the XML form of an index
 * list, the tangent layers or the normals, or they write a COLLADA or DXF file by hand. A
 * LogRecorder made before a read collects the lines that read logs, and the test then matches
 * them.
 */
#include <gtest/gtest.h>

#include "corvane/scene/import/FBXReader.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/ImportLibraryLog.h"
#include "scene/MeshFixtures.h"
#include "support/CrashingModels.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/MeshListRefusal.h"
#include "support/MathExpect.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

using corvane_test::channelOf;
using corvane_test::LogRecorder;
using corvane_test::TempFolder;

// Scenes made in code and written by the import library's own exporter, so
// the fixtures are real files of each format. FBX fixtures are its ASCII
// form: the library's binary FBX writer makes files its own reader refuses.
struct MeshRecipe
{
    // Flat x, y, z triples: the vertex count is size / 3, and every other per-vertex array is read
    // at that count.
    std::vector<float> positions;
    // One index list per face; any list longer than three makes the whole mesh a polygon mesh.
    std::vector<std::vector<unsigned>> faces;
    // Either empty, for no normals, or one x, y, z triple per vertex.
    std::vector<float> normals;
    // Each set holds two floats per vertex and fills the library mesh's texture coordinate slot of
    // the same index.
    std::vector<std::vector<float>> texCoordSets;
    // When set, every vertex gets the same frame: tangent +X and bitangent +Y.
    bool tangents = false;
};

// Allocates every array with new; once the mesh is put in an aiScene, the scene's destructor frees
// it with them.
aiMesh* makeImportedMesh(const MeshRecipe& recipe)
{
    aiMesh* mesh = new aiMesh;
    // Integer division drops a trailing partial triple, so a short positions array yields fewer
    // vertices rather than a read past its end.
    const unsigned n = unsigned(recipe.positions.size() / 3);
    mesh->mNumVertices = n;
    mesh->mVertices = new aiVector3D[n];
    for (unsigned v = 0; v < n; ++v)
        mesh->mVertices[v] = aiVector3D(recipe.positions[3 * v], recipe.positions[3 * v + 1], recipe.positions[3 * v + 2]);
    // Normals stay null when the recipe has none, which tells the library and its exporters that
    // the mesh carries no normals.
    if (!recipe.normals.empty()) {
        mesh->mNormals = new aiVector3D[n];
        for (unsigned v = 0; v < n; ++v)
            mesh->mNormals[v] = aiVector3D(recipe.normals[3 * v], recipe.normals[3 * v + 1], recipe.normals[3 * v + 2]);
    }
    if (recipe.tangents) {
        mesh->mTangents = new aiVector3D[n];
        mesh->mBitangents = new aiVector3D[n];
        for (unsigned v = 0; v < n; ++v) {
            mesh->mTangents[v] = aiVector3D(1, 0, 0);
            mesh->mBitangents[v] = aiVector3D(0, 1, 0);
        }
    }
    for (size_t set = 0; set < recipe.texCoordSets.size(); ++set) {
        mesh->mTextureCoords[set] = new aiVector3D[n];
        // Two components, so exporters write 2D coordinates; the third is stored as 0.
        mesh->mNumUVComponents[set] = 2;
        for (unsigned v = 0; v < n; ++v)
            mesh->mTextureCoords[set][v] = aiVector3D(recipe.texCoordSets[set][2 * v], recipe.texCoordSets[set][2 * v + 1], 0);
    }
    mesh->mNumFaces = unsigned(recipe.faces.size());
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    // The primitive type is either all-triangle or polygon: a single face of four corners labels
    // the whole mesh as polygons, as in the cube.
    bool polygons = false;
    for (size_t f = 0; f < recipe.faces.size(); ++f) {
        aiFace& face = mesh->mFaces[f];
        face.mNumIndices = unsigned(recipe.faces[f].size());
        face.mIndices = new unsigned[face.mNumIndices];
        std::copy(recipe.faces[f].begin(), recipe.faces[f].end(), face.mIndices);
        polygons = polygons || face.mNumIndices > 3;
    }
    mesh->mPrimitiveTypes = polygons ? aiPrimitiveType_POLYGON : aiPrimitiveType_TRIANGLE;
    return mesh;
}

// A root, an optional parent with its transform, and a node "part" with
// the mesh.
std::unique_ptr<aiScene> makeScene(const MeshRecipe& recipe, const aiMatrix4x4& parentTransform = aiMatrix4x4(),
                                   bool withParent = false)
{
    // The unique_ptr owns the scene, and the scene's destructor frees its materials, meshes and
    // node tree.
    std::unique_ptr<aiScene> scene(new aiScene);
    // One default material, which the mesh's default material index of 0 refers to.
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{makeImportedMesh(recipe)};
    scene->mRootNode = new aiNode("root");
    aiNode* part = new aiNode("part");
    part->mNumMeshes = 1;
    // The part node refers to mesh 0, the only mesh in the scene.
    part->mMeshes = new unsigned[1]{0};
    // Without a parent the part hangs straight from the root, whose transform is the identity.
    aiNode* holder = scene->mRootNode;
    if (withParent) {
        // The part keeps an identity transform, so its global transform equals the parent's.
        holder = new aiNode("parent");
        holder->mTransformation = parentTransform;
        aiNode* children[] = {holder};
        // addChildren links the parent into the root, and from then on the tree owns it.
        scene->mRootNode->addChildren(1, children);
    }
    aiNode* children[] = {part};
    holder->addChildren(1, children);
    return scene;
}

// The unit cube's eight corners; corner i starts at index 3 * i.
const std::vector<float> sCubePositions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
// Each quad winds outwards: {0, 3, 2, 1} goes from (0,0,0) to (0,1,0) to (1,1,0), and +Y crossed
// with +X is -Z, the bottom face's outward side.
const std::vector<std::vector<unsigned>> sCubeFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                       {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// The cube with one normal per face: 24 vertices.
MeshRecipe faceNormalCube()
{
    // In the order of sCubeFaces, each pointing out of its face.
    const float faceNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    MeshRecipe recipe;
    for (unsigned f = 0; f < 6; ++f) {
        std::vector<unsigned> face;
        for (unsigned corner : sCubeFaces[f]) {
            // Each corner of each face becomes a new vertex, so 6 faces of 4 corners give 24
            // vertices, and no two of them hold both the same position and the same normal.
            face.push_back(unsigned(recipe.positions.size() / 3));
            // Copies the three floats of the shared corner onto the new vertex.
            recipe.positions.insert(recipe.positions.end(), &sCubePositions[3 * corner], &sCubePositions[3 * corner + 3]);
            recipe.normals.insert(recipe.normals.end(), faceNormals[f], faceNormals[f] + 3);
        }
        recipe.faces.push_back(face);
    }
    return recipe;
}

class FBXReaderTest : public ::testing::Test
{
protected:
    // Writes the scene in the named exporter format to a file of the temporary folder. A failed
    // export is an EXPECT, not an ASSERT, so the path is still returned and the read that follows
    // then fails with its own message.
    std::string exportScene(const aiScene& scene, const char* format, const char* name)
    {
        const std::string path = mFolder.file(name);
        Assimp::Exporter exporter;
        EXPECT_EQ(exporter.Export(&scene, format, path), aiReturn_SUCCESS) << exporter.GetErrorString();
        return path;
    }

    // method is passed on as the tangent method; expectRead is what read must return. The meshes
    // are returned even when the read fails, so a test can check that they are empty.
    std::vector<NamedMesh> readPath(const std::string& path, int method = 0, bool expectRead = true)
    {
        FileStream stream(path.c_str());
        std::vector<NamedMesh> out;
        EXPECT_EQ(FBXReader::read(stream, path.c_str(), method, out), expectRead) << path;
        return out;
    }

    // The files live as long as the test does, so every path handed out stays valid through the
    // test.
    TempFolder mFolder;
};

// The reader merges corners that agree in every attribute: 8 shared cube corners stay 8, and the
// 24 face-normal corners stay 24. Each quad gives 2 triangles, 36 indices in all, while the
// wireframe holds only the quads' own edges, 6 quads by 4 edges by 2 indices giving 48, and no
// diagonals.
TEST_F(FBXReaderTest, CubesJoinEqualCornersInEveryFormat)
{
    MeshRecipe shared;
    shared.positions = sCubePositions;
    shared.faces = sCubeFaces;
    struct Case
    {
        const char* format;
        const char* name;
        MeshRecipe recipe;
        uint32_t vertices;
    } cases[] = {
        {"fbxa", "crate.final.fbx", shared, 8},
        {"fbxa", "faces.fbx", faceNormalCube(), 24},
        {"collada", "shared.dae", shared, 8},
        {"collada", "faces.dae", faceNormalCube(), 24},
    };
    // Each case goes through the whole path, from recipe to exported file to reader.
    for (const Case& c : cases) {
        const std::vector<NamedMesh> out = readPath(exportScene(*makeScene(c.recipe), c.format, c.name));
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].mesh->mVertexCount, c.vertices) << c.name;
        EXPECT_EQ(out[0].mesh->mIndexCount, 36u) << c.name;
        EXPECT_EQ(out[0].mesh->mWireframeIndexCount, 48u) << c.name << ": each quad's four edges";
        EXPECT_EQ(out[0].tangentMethod, 0) << c.name;
        EXPECT_TRUE(out[0].mesh->indicesInRange()) << c.name;
    }
}

// The square's diagonals are equal, at √2 each, and the expected split uses 1–3. In the kite, 0–2
// has length √2 while 1–3 has length √18, so the triangles share the edge 0–2.
TEST_F(FBXReaderTest, QuadsSplitOnTheShorterDiagonal)
{
    struct Case
    {
        const char* name;
        std::vector<float> positions;
        std::vector<uint32_t> triangles;
    } cases[] = {
        {"square.dae", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 3, 1, 2, 3}},
        {"kite.dae", {0, 0, 0, 2, -1, 0, 1, 1, 0, -1, 2, 0}, {0, 1, 2, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        MeshRecipe recipe;
        recipe.positions = c.positions;
        recipe.faces = {{0, 1, 2, 3}};
        const std::vector<NamedMesh> out = readPath(exportScene(*makeScene(recipe), "collada", c.name));
        ASSERT_EQ(out.size(), 1u) << c.name;
        // Only the first six indices are compared: one quad makes two triangles.
        EXPECT_EQ(std::vector<uint32_t>(out[0].mesh->mIndices.get(), out[0].mesh->mIndices.get() + 6), c.triangles)
            << c.name;
    }
}

TEST_F(FBXReaderTest, AMeshUnderAMovedAndTurnedParentCarriesTheGlobalTransform)
{
    MeshRecipe recipe;
    recipe.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    recipe.faces = {{0, 1, 2}};
    aiMatrix4x4 turn, move;
    // The parent turns a quarter turn about Z and then moves by (1, 2, 3), so +X maps to +Y and +Y
    // to -X.
    aiMatrix4x4::RotationZ(float(M_PI / 2), turn);
    aiMatrix4x4::Translation(aiVector3D(1, 2, 3), move);
    const std::vector<NamedMesh> out =
        readPath(exportScene(*makeScene(recipe, move * turn, true), "collada", "moved.dae"));
    ASSERT_EQ(out.size(), 1u) << "the parent adds no object";
    EXPECT_EQ(out[0].name, "part");
    const matrix& m = out[0].transform;
    // Column-major: the first column (0,1,0) is where +X goes, the second (-1,0,0) is where +Y
    // goes, and m[12..14] holds the translation (1,2,3).
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    EXPECT_TRUE(corvane_test::floatsNear(m.m, expected, 16, 1e-5f));
}

// The vertices of a read mesh placed by its transform.
std::vector<float> placedPositions(const NamedMesh& named)
{
    // Applies the column-major transform to each local position, with w taken as 1, so results
    // compare alike whether a reader keeps the axis turn in the transform or in the vertices.
    const std::vector<float> local = channelOf(named.mesh, Mesh::ATTRIB_POSITION);
    const float* m = named.transform.m;
    std::vector<float> placed;
    // The v + 2 bound stops before a trailing partial triple.
    for (size_t v = 0; v + 2 < local.size(); v += 3)
        for (unsigned row = 0; row < 3; ++row)
            placed.push_back(m[row] * local[v] + m[4 + row] * local[v + 1] + m[8 + row] * local[v + 2] + m[12 + row]);
    return placed;
}

// A file written with Z up holds the model turned so that its up is +Z;
// read, it stands as the same model written with Y up.
TEST_F(FBXReaderTest, ACOLLADAFileStandsOnItsOwnUpAxis)
{
    MeshRecipe upright;
    upright.positions = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
    upright.faces = {{0, 1, 2}, {0, 2, 3}};
    MeshRecipe zUp = upright;
    // Maps (x, y, z) to (x, -z, y): the vertex (0,2,0) goes to (0,0,2), so the old +Y now points
    // along +Z.
    for (size_t v = 0; v < zUp.positions.size(); v += 3) {
        zUp.positions[v + 1] = -upright.positions[v + 2];
        zUp.positions[v + 2] = upright.positions[v + 1];
    }
    const std::string yPath = exportScene(*makeScene(upright), "collada", "yup.dae");
    const std::string zPath = exportScene(*makeScene(zUp), "collada", "zup.dae");
    // The exporter always writes Y_UP, so the tag is replaced by hand; 23 is the tag's length in
    // bytes.
    std::string text = corvane_test::readWholeFile(zPath);
    const size_t axis = text.find("<up_axis>Y_UP</up_axis>");
    ASSERT_NE(axis, std::string::npos);
    text.replace(axis, 23, "<up_axis>Z_UP</up_axis>");
    corvane_test::writeWholeFile(zPath, text);

    const std::vector<NamedMesh> y = readPath(yPath), z = readPath(zPath);
    ASSERT_EQ(y.size(), 1u);
    ASSERT_EQ(z.size(), 1u);
    // Placed positions are compared, not stored ones, because the change of axis may sit in either
    // the vertices or the transform.
    const std::vector<float> expected = placedPositions(y[0]), actual = placedPositions(z[0]);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
    // The top vertex stands at y = 2 in both.
    EXPECT_NEAR(expected[7], 2.0f, 1e-5f);
}

TEST_F(FBXReaderTest, TextureSetsFromTheFirstTwo)
{
    MeshRecipe recipe;
    recipe.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    recipe.faces = {{0, 1, 2}};
    // The third set holds 9s, so any of it copied into a channel would show up.
    recipe.texCoordSets = {{0, 0, 1, 0, 0, 1}, {0.5f, 0.5f, 0.25f, 0.25f, 0.75f, 0.75f}, {9, 9, 9, 9, 9, 9}};
    const std::vector<NamedMesh> three = readPath(exportScene(*makeScene(recipe), "collada", "three.dae"));
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(channelOf(three[0].mesh, Mesh::ATTRIB_TEXCOORD0), recipe.texCoordSets[0]);
    EXPECT_EQ(channelOf(three[0].mesh, Mesh::ATTRIB_TEXCOORD1), recipe.texCoordSets[1]);
    // A channel with zero components is one that the mesh does not carry.
    EXPECT_EQ(three[0].mesh->mAttribComponents[Mesh::ATTRIB_TEXCOORD2], 0);
    // With a single set, the second channel must be absent, not filled from elsewhere.
    recipe.texCoordSets.resize(1);
    const std::vector<NamedMesh> one = readPath(exportScene(*makeScene(recipe), "collada", "one.dae"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].mesh->mAttribComponents[Mesh::ATTRIB_TEXCOORD1], 0);
}

// A triangle's index list written in each of XML's other forms (a section,
// character references, a comment beside it holding markup, a '>' in a
// quoted value) imports as the list written plainly.
TEST_F(FBXReaderTest, ACOLLADAListInAnyOfXMLsFormsImports)
{
    MeshRecipe recipe;
    recipe.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    recipe.faces = {{0, 1, 2}};
    std::ifstream in(exportScene(*makeScene(recipe), "collada", "plain.dae"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exported triangle has exactly one index list; the text between the first <p> and </p> is
    // that list.
    const size_t start = text.find("<p>"), end = text.find("</p>");
    ASSERT_LT(start, end);
    const std::string list = text.substr(start + 3, end - start - 3);
    // Replaces every space between the indices with the given text; both references used name the
    // space character, so the list reads the same.
    auto spacedBy = [&](const std::string& space) {
        std::string out;
        for (char c : list)
            out += c == ' ' ? space : std::string(1, c);
        return out;
    };
    const struct
    {
        const char* name;
        std::string element;
    } cases[] = {
        {"section.dae", "<p><![CDATA[" + list + "]]></p>"},
        {"decimal.dae", "<p>" + spacedBy("&#32;") + "</p>"},
        {"hex.dae", "<p>" + spacedBy("&#x20;") + "</p>"},
        {"comment.dae", "<!-- a > <p>note</p> --><p>" + list + "</p>"},
        {"value.dae", "<p a=\">\">" + list + "</p>"},
    };
    for (const auto& c : cases) {
        const std::string path = mFolder.file(c.name);
        // Rebuilds the file from the text before the list, the new element, and the text after
        // </p> (4 bytes long).
        std::ofstream(path) << text.substr(0, start) << c.element << text.substr(end + 4);
        const std::vector<NamedMesh> out = readPath(path);
        ASSERT_EQ(out.size(), 1u) << c.name;
        ASSERT_EQ(out[0].mesh->mIndexCount, 3u) << c.name;
        EXPECT_EQ(std::vector<uint32_t>(out[0].mesh->mIndices.get(), out[0].mesh->mIndices.get() + 3),
                  (std::vector<uint32_t>{0, 1, 2}))
            << c.name;
    }
}

// The exporters write no tangent frames: the ASCII FBX of the cube gets a
// tangent and a binormal layer element per corner by hand.
std::string withTangentLayers(std::string text, size_t corners)
{
    // Three values per corner, comma-separated, in the form of an ASCII FBX array.
    std::string tangents, binormals;
    for (size_t c = 0; c < corners; ++c) {
        tangents += std::string(c ? "," : "") + "1,0,0";
        binormals += std::string(c ? "," : "") + "0,1,0";
    }
    // The number after '*' in ASCII FBX is the array's value count, here 3 per corner.
    const std::string count = std::to_string(3 * corners);
    const std::string elements =
        "LayerElementTangent: 0 {\nVersion: 101\nName: \"\"\nMappingInformationType: \"ByPolygonVertex\"\n"
        "ReferenceInformationType: \"Direct\"\nTangents: *" + count + " {\na: " + tangents + "\n}\n}\n"
        "LayerElementBinormal: 0 {\nVersion: 101\nName: \"\"\nMappingInformationType: \"ByPolygonVertex\"\n"
        "ReferenceInformationType: \"Direct\"\nBinormals: *" + count + " {\na: " + binormals + "\n}\n}\n";
    const std::string layers = "LayerElement: {\nType: \"LayerElementTangent\"\nTypedIndex: 0\n}\n"
                               "LayerElement: {\nType: \"LayerElementBinormal\"\nTypedIndex: 0\n}\n";
    // The layer elements go just before the UV element, so the file needs texture coordinates;
    // both callers give the cube a set.
    const size_t uv = text.find("LayerElementUV: 0 {");
    EXPECT_NE(uv, std::string::npos);
    text.insert(uv, elements);
    const size_t layer = text.find("Layer: 0 {");
    EXPECT_NE(layer, std::string::npos);
    // The references to the new layer elements go on the line after the one that opens layer 0.
    text.insert(text.find('\n', layer) + 1, layers);
    return text;
}

TEST_F(FBXReaderTest, FileTangentsAreKeptWithMethodMinusOne)
{
    MeshRecipe recipe = faceNormalCube();
    // 48 values give 24 vertices two coordinates each.
    recipe.texCoordSets = {std::vector<float>(48, 0.5f)};
    const std::string exported = exportScene(*makeScene(recipe), "fbxa", "plain.fbx");
    std::ifstream in(exported);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = mFolder.file("tangents.fbx");
    std::ofstream(path) << withTangentLayers(text, 24);
    // Method 2 is asked for, but the frame in the file wins, and the reader reports it as method
    // -1.
    const std::vector<NamedMesh> out = readPath(path, 2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].tangentMethod, -1);
    const std::vector<float> tangents = channelOf(out[0].mesh, Mesh::ATTRIB_TANGENT);
    EXPECT_EQ(std::vector<float>(tangents.begin(), tangents.begin() + 3), (std::vector<float>{1, 0, 0}));
    // The same cube without the added layers keeps the method it was asked for.
    const std::vector<NamedMesh> plain = readPath(exported, 2);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].tangentMethod, 2) << "without them the given method makes the frame";
}

// A file whose normals are not finite, beside a tangent frame of its own:
// each such normal is made again from its faces, as any format's is, not
// set to an axis, and the frame is made perpendicular to it. On a cube that
// has every normal point outwards.
TEST_F(FBXReaderTest, ANormalThatIsNotFiniteBesideTheFilesFrameComesFromItsFaces)
{
    MeshRecipe recipe = faceNormalCube();
    recipe.texCoordSets = {std::vector<float>(48, 0.5f)};
    const std::string exported = exportScene(*makeScene(recipe), "fbxa", "plain.fbx");
    std::ifstream in(exported);
    const std::string text = withTangentLayers(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), 24);
    // The first "a: " after the normals array header is the start of its values.
    const size_t normals = text.find("a: ", text.find("Normals: *"));
    ASSERT_NE(normals, std::string::npos);
    for (const char* bad : {"nan", "inf", "-inf"}) {
        SCOPED_TRACE(bad);
        std::string damaged = text.substr(0, normals + 3);
        // 72 values, three for each of the 24 vertices, all replaced with the same non-finite
        // word.
        for (size_t value = 0; value < 72; ++value)
            damaged += std::string(value ? "," : "") + bad;
        // Keeps everything from the end of the values line on, so the rest of the file is
        // untouched.
        damaged += text.substr(text.find('\n', normals));
        const std::string path = mFolder.file("normals.fbx");
        std::ofstream(path) << damaged;
        const std::vector<NamedMesh> out = readPath(path);
        ASSERT_EQ(out.size(), 1u);
        // The default method is 0, yet the file's frame is still used, and the reader reports -1.
        EXPECT_EQ(out[0].tangentMethod, -1);
        const std::vector<float> made = channelOf(out[0].mesh, Mesh::ATTRIB_NORMAL);
        const std::vector<float> corners = channelOf(out[0].mesh, Mesh::ATTRIB_POSITION);
        const std::vector<float> tangents = channelOf(out[0].mesh, Mesh::ATTRIB_TANGENT);
        ASSERT_EQ(made.size(), corners.size());
        ASSERT_EQ(tangents.size(), corners.size());
        // The mean of all vertex positions, the cube's centre at (0.5, 0.5, 0.5).
        float centre[3] = {};
        for (size_t i = 0; i < corners.size(); ++i)
            centre[i % 3] += corners[i] / float(corners.size() / 3);
        for (size_t vertex = 0; vertex < made.size() / 3; ++vertex) {
            const float* n = made.data() + 3 * vertex;
            const float* p = corners.data() + 3 * vertex;
            const float* t = tangents.data() + 3 * vertex;
            // Each rebuilt normal is unit length, points away from the centre, and is
            // perpendicular to its tangent.
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f) << vertex;
            EXPECT_GT(n[0] * (p[0] - centre[0]) + n[1] * (p[1] - centre[1]) + n[2] * (p[2] - centre[2]), 0.0f)
                << vertex;
            EXPECT_NEAR(n[0] * t[0] + n[1] * t[1] + n[2] * t[2], 0.0f, 1e-5f) << vertex;
        }
    }
}

TEST_F(FBXReaderTest, ThreeDSAndAHandWrittenDXF)
{
    MeshRecipe recipe;
    recipe.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    recipe.faces = {{0, 1, 2}, {0, 2, 3}};
    // The 3DS square of two triangles reads back as its 6 indices.
    const std::vector<NamedMesh> threeDS = readPath(exportScene(*makeScene(recipe), "3ds", "square.3ds"));
    ASSERT_EQ(threeDS.size(), 1u);
    EXPECT_EQ(threeDS[0].mesh->mIndexCount, 6u);

    const std::string dxf = mFolder.file("faces.dxf");
    // DXF group codes pair with their values: 0 starts an entity, 8 names its layer, and 10/20/30
    // through 13/23/33 are the four corners' x, y and z. The first face is a quad at z = 0; the
    // second repeats (1,1,1) as its third and fourth corner.
    std::ofstream(dxf) << "0\nSECTION\n2\nENTITIES\n"
                          "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n"
                          "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n1\n11\n1\n21\n0\n31\n1\n12\n1\n22\n1\n32\n1\n13\n1\n23\n1\n33\n1\n"
                          "0\nENDSEC\n0\nEOF\n";
    const std::vector<NamedMesh> faces = readPath(dxf);
    // The faces may come back as more than one mesh, so triangles are summed across all of them.
    ASSERT_FALSE(faces.empty());
    uint32_t triangles = 0;
    for (const NamedMesh& named : faces)
        triangles += named.mesh->mIndexCount / 3;
    EXPECT_EQ(triangles, 3u) << "a quad, and a face whose fourth corner repeats its third";
}

// A node whose transform is not finite, as written or as composed with its
// parent's, however the file writes it, stands where its parent stands, its
// own transform left out with a line naming it: its parent's scale and
// place still apply to it, and a child of such a node keeps its place
// relative to it.
TEST_F(FBXReaderTest, ATransformThatIsNotFiniteIsLeftOutNamedInTheLog)
{
    // nodes holds the text of an outer node and of the inner node "n" that holds the triangle;
    // named is the node the log must name, or null when nothing is left out; scale and x give the
    // expected global diagonal and X translation.
    const struct {
        const char* what;
        corvane_test::ColladaNodes nodes;
        const char* named;
        float scale;
        float x;
    } cases[] = {
        {"a NaN translation", {"", "<translate>nan 0 0</translate>"}, "n", 1, 0},
        {"a translation beyond floats", {"", "<translate>1e39 0 0</translate>"}, "n", 1, 0},
        {"translations that overflow composed",
         {"<translate>3e38 0 0</translate>", "<translate>3e38 0 0</translate>"}, "n", 1, 3e38f},
        {"a scale and a translation that overflow composed",
         {"", "<scale>1e20 1e20 1e20</scale><translate>1e20 0 0</translate>"}, "n", 1, 0},
        {"a NaN angle", {"", "<rotate>0 0 1 nan</rotate>"}, "n", 1, 0},
        {"an infinite scale", {"", "<scale>1 inf 1</scale>"}, "n", 1, 0},
        {"a NaN in a matrix", {"", "<matrix>1 0 0 nan 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"}, "n", 1, 0},
        {"a NaN under a moved parent", {"<translate>7 0 0</translate>", "<translate>nan 0 0</translate>"}, "n", 1, 7},
        {"a NaN under a scaled parent",
         {"<translate>2 0 0</translate><scale>0.01 0.01 0.01</scale>", "<rotate>0 0 1 nan</rotate>"}, "n", 0.01f, 2},
        {"a parent's NaN", {"<rotate>0 1 0 nan</rotate>", "<translate>5 0 0</translate>"}, "outer", 1, 5},
        {"large but finite", {"<translate>1e38 0 0</translate>", "<translate>2e38 0 0</translate>"}, nullptr, 1,
         3e38f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = mFolder.file("moved.dae");
        corvane_test::writeWholeFile(path, corvane_test::colladaTriangle(c.nodes));
        LogRecorder log;
        const std::vector<NamedMesh> out = readPath(path);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].name, "n");
        matrix expected;
        // The diagonal sits at m[0], m[5] and m[10], and the X translation at m[12].
        for (unsigned axis = 0; axis < 3; ++axis)
            expected.m[5 * axis] = c.scale;
        expected.m[12] = c.x;
        // The tolerance grows with x, since at 3e38 a float's step is far larger than 1e-6.
        EXPECT_TRUE(corvane_test::floatsNear(out[0].transform.m, expected.m, 16, 1e-6f * std::max(c.x, 1.0f)))
            << out[0].transform.m[0] << " " << out[0].transform.m[12];
        const std::string line =
            std::string("ignoring the transform of node '") + (c.named ? c.named : "") + "': not a finite number";
        // The line appears only when a transform was left out, and then it names the node whose
        // own transform was dropped.
        EXPECT_EQ(log.contains(line), c.named != nullptr);
    }
}

// A face that reaches a position that is not finite is dropped, as the OBJ
// reader drops it, and counted in its mesh's line: the triangle's node then
// has nothing to give but the line.
TEST_F(FBXReaderTest, AFaceAtAPositionThatIsNotFiniteIsDroppedAndCounted)
{
    // positions holds the nine numbers of the triangle's corners; meshes is how many meshes must
    // come back.
    const struct {
        const char* positions;
        size_t meshes;
    } cases[] = {
        {"0 0 0 1 0 0 0 1 0", 1}, {"0 0 0 1 0 0 0 1 nan", 0}, {"1e39 0 0 1 0 0 0 1 0", 0},
        {"0 0 0 1 -inf 0 0 1 0", 0}, {"0 0 0 3e38 0 0 0 -3e38 0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.positions);
        const std::string path = mFolder.file("corners.dae");
        corvane_test::writeWholeFile(path, corvane_test::colladaTriangle({}, c.positions));
        LogRecorder log;
        const std::vector<NamedMesh> out = readPath(path);
        ASSERT_EQ(out.size(), c.meshes);
        for (const NamedMesh& named : out)
            for (const float value : channelOf(named.mesh, Mesh::ATTRIB_POSITION))
                EXPECT_TRUE(std::isfinite(value));
        // The dropped-triangle line is logged exactly when the mesh is gone.
        EXPECT_EQ(log.contains("mesh 'n': 1 triangle at a position that is not finite left out"), c.meshes == 0);
    }
}

// A 3D Studio square with a third triangle at a corner that is not finite:
// the library makes the normals itself, those around that corner not
// finite, so the mesh's one line tells both what was replaced and the
// triangle left out, whatever the tangent method.
TEST_F(FBXReaderTest, A3DStudioCornerThatIsNotFiniteIsToldWithTheValuesReplaced)
{
    MeshRecipe recipe;
    // The fifth corner lies at infinity, and only the third triangle (1, 4, 2) reaches it.
    recipe.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, std::numeric_limits<float>::infinity(), 2, 0};
    recipe.faces = {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}};
    const std::string path = exportScene(*makeScene(recipe), "3ds", "corner.3ds");
    // Tangent methods 0 through 3 all report the same way.
    for (int method = 0; method < 4; ++method) {
        SCOPED_TRACE(method);
        LogRecorder log;
        const std::vector<NamedMesh> out = readPath(path, method);
        ASSERT_EQ(out.size(), 1u);
        // The two finite triangles are kept, 6 indices.
        EXPECT_EQ(out[0].mesh->mIndexCount, 6u);
        for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel)
            for (const float value : channelOf(out[0].mesh, channel))
                ASSERT_TRUE(std::isfinite(value)) << channel;
        // rfind at 0 is a starts-with test: these are the per-mesh lines, and exactly one is
        // expected.
        std::vector<std::string> told;
        for (const std::string& line : log.lines())
            if (line.rfind("mesh '", 0) == 0)
                told.push_back(line);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(" values that are not finite replaced, 1 triangle at a position that is not finite "
                               "left out"),
                  std::string::npos)
            << told[0];
    }
}

TEST_F(FBXReaderTest, UnreadableFilesLogTheirLineAndGiveNothing)
{
    // The first case gets real but meaningless text; the others are named after their cases.
    const std::string garbage = mFolder.file("garbage.fbx");
    std::ofstream(garbage) << "this is no model";
    struct Case
    {
        std::string path;
        const char* line;
    } cases[] = {
        {garbage, "cannot import fbx scene ("},
        {mFolder.file("no-extension"), "cannot determine file extension for fbx stream"},
        {mFolder.file("model.xyzzy"), "cannot initialize xyzzy importer ("},
        {mFolder.file("garbage.DAE"), "cannot import dae scene ("},
    };
    for (const Case& c : cases) {
        // Appending makes every path an existing, non-empty file, so each fails for its name or
        // content, not for being missing.
        std::ofstream(c.path, std::ios::app) << "0";
        LogRecorder log;
        EXPECT_TRUE(readPath(c.path, 0, false).empty()) << c.path;
        ASSERT_FALSE(log.lines().empty()) << c.path;
        // The last logged line starts with the expected words; the text in parentheses that
        // follows it is the library's own reason.
        EXPECT_EQ(log.lines().back().rfind(c.line, 0), 0u) << log.lines().back();
    }
}

// The library's refusal may quote the file's text, a whole array of it:
// the line keeps to the room of the library's words, cut with the mark.
TEST_F(FBXReaderTest, ARefusalQuotingTheFileKeepsToTheRoomOfALine)
{
    // "?876099" cannot be parsed as a number, so the library refuses the array and quotes its
    // text.
    const std::string prefix = "cannot import dae scene (";
    const struct {
        const char* what;
        size_t values;
        bool cut;
    } cases[] = {{"a short array", 8, false}, {"an array of 15 KiB", 1800, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string values = "?876099";
        for (size_t i = 1; i < c.values; ++i)
            values += " 0.410269";
        const std::string path = mFolder.file(std::to_string(c.values) + ".dae");
        std::ofstream(path) << corvane_test::colladaTriangle({}, values, std::to_string(c.values));
        LogRecorder log;
        EXPECT_TRUE(readPath(path, 0, false).empty());
        ASSERT_FALSE(log.lines().empty());
        const std::string& line = log.lines().back();
        // The quote starts with the refused value and the first value after it.
        EXPECT_EQ(line.rfind(prefix + "Cannot parse string \"?876099 0.410269", 0), 0u) << line;
        // The prefix, at most the room for a line, and one byte more for the closing ')'.
        EXPECT_LE(line.size(), prefix.size() + ImportLibraryLog::sMaxLineBytes + 1);
        // A cut quote ends in the cut mark just before the ')'; a whole one ends with the ')'
        // alone.
        const std::string end = std::string(c.cut ? ImportLibraryLog::sCutMark : "") + ")";
        EXPECT_EQ(line.substr(line.size() - end.size()), end) << line.substr(line.size() - 20);
    }
}

// Whichever mesh list memory refuses as a node's mesh is made or framed,
// by any method, the read fails as memory with its line: no node goes from
// the model without a word.
TEST_F(FBXReaderTest, AMeshListRefusedAtAnyStepFailsTheReadAsMemory)
{
    MeshRecipe recipe;
    recipe.positions = sCubePositions;
    recipe.faces = sCubeFaces;
    // Two coordinates for each of the cube's 8 corners.
    recipe.texCoordSets = {{0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1}};
    const std::string path = exportScene(*makeScene(recipe), "collada", "cube.dae");
    for (int method = 0; method < 4; ++method) {
        SCOPED_TRACE("method " + std::to_string(method));
        unsigned lists = 0;
        {
            // A first read with nothing refused counts how many mesh lists a whole read asks for
            // with this method.
            const corvane_test::MeshListRefusal counting;
            ASSERT_EQ(readPath(path, method).size(), 1u);
            lists = counting.asked();
        }
        ASSERT_GT(lists, 0u);
        // Then each of those requests is refused in turn, in a fresh read for each.
        for (unsigned refused = 0; refused < lists; ++refused) {
            SCOPED_TRACE("list " + std::to_string(refused) + " of " + std::to_string(lists));
            FileStream stream(path.c_str());
            std::vector<NamedMesh> out;
            bool ranOutOfMemory = false;
            LogRecorder log;
            const corvane_test::MeshListRefusal refusal(refused);
            // Each read must fail and set ranOutOfMemory, give no meshes, and log exactly the
            // memory refusal.
            EXPECT_FALSE(FBXReader::read(stream, path.c_str(), method, out, &ranOutOfMemory));
            EXPECT_TRUE(ranOutOfMemory);
            EXPECT_TRUE(out.empty());
            ASSERT_FALSE(log.lines().empty());
            EXPECT_EQ(log.lines().back(), "cannot import dae scene (out of memory)");
        }
    }
}

} // namespace
} // namespace vesk
