#include <gtest/gtest.h>

#include "corvane/scene/objects/ModelLoader.h"

#include <epoxy/gl.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/WriteRawBlock.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/AddressSpace.h"
#include "scene/SceneFixtures.h"
#include "support/TempFolder.h"
#include "scene/MeshFixtures.h"
#include "support/AddressSpaceLimit.h"
#include "support/CrashingModels.h"
#include "support/DriverRefusal.h"
#include "support/LogRecorder.h"
#include "support/MeshListRefusal.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::channelOf;
using corvane_test::contents;
using corvane_test::label;
using corvane_test::LogRecorder;
using corvane_test::makeMesh;
using corvane_test::ReadBack;

// Hand-made mesh blocks.
class BlockWriter
{
public:
    BlockWriter() : mStream(256, 256), mOut(mStream) {}

    BlockWriter& desc(uint32_t vertices, uint32_t indices, uint32_t wireframe, uint8_t channels = 11)
    {
        WriteBlock block(label("Desc"), mOut);
        block.write(label("vcount"), &vertices, 1);
        block.write(label("icount"), &indices, 1);
        block.write(label("wcount"), &wireframe, 1);
        block.write(label("acount"), &channels, 1);
        EXPECT_TRUE(block.commit());
        return *this;
    }
    // "Attrib"; with values, the older form that keeps them in a field.
    BlockWriter& attrib(uint8_t channel, uint8_t components, const std::vector<float>* values = nullptr)
    {
        WriteBlock block(label("Attrib"), mOut);
        block.write(label("id"), &channel, 1);
        block.write(label("comps"), &components, 1);
        if (values)
            block.write(label("data"), values->data(), uint32_t(values->size()));
        EXPECT_TRUE(block.commit());
        return *this;
    }
    // A block holding a list in a "data" field.
    BlockWriter& list(const char* name, const std::vector<uint32_t>& values)
    {
        WriteBlock block(label(name), mOut);
        block.write(label("data"), values.data(), uint32_t(values.size()));
        EXPECT_TRUE(block.commit());
        return *this;
    }
    BlockWriter& bare(const char* name)
    {
        EXPECT_TRUE(WriteBlock(label(name), mOut).commit());
        return *this;
    }
    template <typename T>
    BlockWriter& raw(const char* name, const std::vector<T>& values)
    {
        WriteRawBlock block(label(name), mOut);
        mStream.write(values.data(), int64_t(values.size() * sizeof(T)));
        EXPECT_TRUE(block.commit());
        return *this;
    }
    std::string bytes() const { return contents(mStream); }

private:
    MemoryWriteStream mStream;
    Serializer mOut;
};

std::string writeMesh(const SmartReference<Mesh>& mesh)
{
    MemoryWriteStream stream(256, 256);
    Serializer out(stream);
    EXPECT_TRUE(ModelLoader::writeMesh(out, mesh));
    return contents(stream);
}

SmartReference<Mesh> readMesh(const std::string& bytes)
{
    ReadBack back(bytes);
    return ModelLoader::readMesh(back.serializer);
}

std::vector<uint32_t> indexList(const uint32_t* list, uint32_t count)
{
    return count ? std::vector<uint32_t>(list, list + count) : std::vector<uint32_t>();
}

void expectSameMesh(const SmartReference<Mesh>& read, const SmartReference<Mesh>& mesh, const char* name)
{
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(read->mVertexCount, mesh->mVertexCount) << name;
    ASSERT_EQ(read->mIndexCount, mesh->mIndexCount) << name;
    ASSERT_EQ(read->mWireframeIndexCount, mesh->mWireframeIndexCount) << name;
    EXPECT_EQ(indexList(read->mIndices.get(), read->mIndexCount), indexList(mesh->mIndices.get(), mesh->mIndexCount))
        << name;
    EXPECT_EQ(indexList(read->mWireframeIndices.get(), read->mWireframeIndexCount),
              indexList(mesh->mWireframeIndices.get(), mesh->mWireframeIndexCount))
        << name;
    for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel) {
        EXPECT_EQ(read->mAttribComponents[channel], mesh->mAttribComponents[channel]) << name << " " << channel;
        EXPECT_EQ(channelOf(read, channel), channelOf(mesh, channel)) << name << " " << channel;
    }
}

TEST(ModelLoader, MeshBlocksRoundTripEveryChannelShape)
{
    const std::vector<float> three = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        const char* name;
        SmartReference<Mesh> mesh;
    } cases[] = {
        {"empty", makeMesh(0, {}, {})},
        {"positions only", makeMesh(3, {}, {{Mesh::ATTRIB_POSITION, 3, three}})},
        {"positions and lists", makeMesh(3, {0, 1, 2}, {{Mesh::ATTRIB_POSITION, 3, three}}, {0, 1, 1, 2})},
        {"every channel, 1 to 4 components",
         makeMesh(3, {2, 1, 0, 0, 1, 2},
                  {{0, 3, three},
                   {1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                   {2, 3, three},
                   {3, 2, {1, 2, 3, 4, 5, 6}},
                   {4, 3, three},
                   {5, 2, {0, 1, 0.5f, 0.5f, 1, 0}},
                   {6, 1, {9, 8, 7}},
                   {7, 4, std::vector<float>(12, 0.5f)},
                   {8, 2, {1, 1, 2, 2, 3, 3}},
                   {9, 1, {-1, -2, -3}},
                   {10, 3, three}},
                  {0, 2})},
    };
    for (const auto& c : cases)
        expectSameMesh(readMesh(writeMesh(c.mesh)), c.mesh, c.name);
    ReadBack nowhere("");
    EXPECT_FALSE(ModelLoader::writeMesh(nowhere.serializer, SmartReference<Mesh>()));
}

TEST(ModelLoader, ReadsTheOlderDataFieldForm)
{
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> texCoords = {0, 0, 1, 0, 0, 1};
    const std::string bytes = BlockWriter()
                                  .desc(3, 3, 2, 3)
                                  .attrib(0, 3, &positions)
                                  .attrib(5, 2, &texCoords)
                                  .attrib(200, 3) // passed over
                                  .list("Indices", {0, 1, 2})
                                  .list("Wframe", {0, 2})
                                  .bytes();
    expectSameMesh(readMesh(bytes),
                   makeMesh(3, {0, 1, 2}, {{0, 3, positions}, {5, 2, texCoords}}, {0, 2}), "data fields");
}

TEST(ModelLoader, RefusesMeshesTheFileCannotBackUp)
{
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> shortPositions = {0, 0, 0, 1, 0, 0};
    const std::vector<uint32_t> triangle = {0, 1, 2};
    const struct {
        const char* name;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"counts beyond the limit", BlockWriter().desc(1u << 31, 0xFFFFFFFF, 0xFFFFFFFF, 0).bytes(),
         "mesh of 2147483648 vertices, 4294967295 indices and 4294967295 wireframe indices is larger than 8192 MiB, "
         "refused"},
        {"channels beyond the limit", BlockWriter().desc(1u << 26, 0, 0, 1).attrib(0, 255).bytes(),
         "mesh of 67108864 vertices, 0 indices and 0 wireframe indices is larger than 8192 MiB, refused"},
        // Counts that no data backs would be packed and uploaded all the same.
        {"vertices without channels", BlockWriter().desc(130000000, 0, 0, 0).bytes(),
         "mesh position channel does not hold the vertex count, mesh refused"},
        {"vertices without positions",
         BlockWriter().desc(3, 0, 0, 2).attrib(0, 0).attrib(4, 3, &positions).bytes(),
         "mesh position channel does not hold the vertex count, mesh refused"},
        {"channel data missing", BlockWriter().desc(3, 0, 0, 1).attrib(0, 3).bytes(), "mesh channel data is missing, mesh refused"},
        {"channel raw data short", BlockWriter().desc(3, 0, 0, 1).attrib(0, 3).raw("AttrDat", shortPositions).bytes(),
         "mesh channel data is short, mesh refused"},
        {"channel data field short", BlockWriter().desc(3, 0, 0, 1).attrib(0, 3, &shortPositions).bytes(),
         "mesh channel data field has the wrong size, mesh refused"},
        {"index block missing", BlockWriter().desc(3, 3, 0, 0).bytes(), "mesh index list block is missing, mesh refused"},
        {"index data missing", BlockWriter().desc(3, 3, 0, 0).bare("Indices").bytes(),
         "mesh index list data is missing, mesh refused"},
        {"index data short",
         BlockWriter().desc(3, 6, 0, 0).bare("Indices").raw("IndDat", triangle).bytes(),
         "mesh index list data is short, mesh refused"},
        {"index beyond the vertices",
         BlockWriter().desc(3, 3, 0, 0).bare("Indices").raw("IndDat", std::vector<uint32_t>{0, 1, 3}).bytes(),
         "mesh index list names a vertex beyond the vertex count, mesh refused"},
        {"wireframe index beyond the vertices",
         BlockWriter().desc(3, 3, 2, 0).list("Indices", triangle).list("Wframe", {2, 3}).bytes(),
         "mesh wireframe index list names a vertex beyond the vertex count, mesh refused"},
        {"wireframe missing", BlockWriter().desc(3, 3, 2, 0).list("Indices", triangle).bytes(),
         "mesh wireframe index list block is missing, mesh refused"},
        {"no description", "", "mesh description block is missing, mesh refused"},
        {"description without counts", BlockWriter().bare("Desc").bytes(),
         "mesh description block cannot be read, mesh refused"},
        {"channel blocks fewer than counted",
         BlockWriter().desc(3, 0, 0, 2).attrib(0, 3).raw("AttrDat", positions).bytes(),
         "mesh channel block is missing, mesh refused"},
        {"channel without its number", BlockWriter().desc(0, 0, 0, 1).bare("Attrib").bytes(),
         "mesh channel block cannot be read, mesh refused"},
    };
    for (const auto& c : cases) {
        LogRecorder log;
        EXPECT_FALSE(readMesh(c.bytes)) << c.name;
        EXPECT_TRUE(log.contains(c.line)) << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

TEST(ModelLoader, LongerRawDataIsPassedOverWhole)
{
    // Channel data longer than declared; the index block after it must
    // still be found (a search inside the floats would lose it).
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5};
    const std::string bytes = BlockWriter()
                                  .desc(3, 3, 0, 1)
                                  .attrib(0, 3)
                                  .raw("AttrDat", positions)
                                  .bare("Indices")
                                  .raw("IndDat", std::vector<uint32_t>{2, 1, 0})
                                  .bytes();
    const SmartReference<Mesh> mesh = readMesh(bytes);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(channelOf(mesh, 0), std::vector<float>(positions.begin(), positions.begin() + 9));
    EXPECT_EQ(mesh->mIndices[0], 2u);
}

TEST(ModelLoader, WriteMeshReportsAFailedCommit)
{
    const SmartReference<Mesh> mesh = makeMesh(3, {0, 1, 2}, {{0, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}}, {0, 1});
    const size_t size = writeMesh(mesh).size();
    for (size_t limit : {size_t(0), size_t(20), size / 2, size - 1}) {
        corvane_test::LimitedWriteStream stream{int64_t(limit)};
        Serializer out(stream);
        EXPECT_FALSE(ModelLoader::writeMesh(out, mesh)) << limit;
    }
}

TEST(ModelLoader, TheLimitCountsListsChannelsAndVertices)
{
    const uint64_t max = MeshLimits::getMaxBytes();
    EXPECT_TRUE(MeshLimits::allows(MeshDesc{uint32_t(max / 8), 0, uint32_t(max / 8)}, 0));
    EXPECT_FALSE(MeshLimits::allows(MeshDesc{uint32_t(max / 8), 0, uint32_t(max / 8) + 1}, 0));
    EXPECT_TRUE(MeshLimits::allows(MeshDesc{0, uint32_t(max / 56), 0}, 14));
    EXPECT_FALSE(MeshLimits::allows(MeshDesc{0, uint32_t(max / 56), 0}, 15));
    EXPECT_FALSE(MeshLimits::allows(MeshDesc{0, uint32_t(max / 56) + 1, 0}, 0));

    // A lower limit, as fuzzing sets it, refuses what the file would allow.
    const std::string triangle = writeMesh(makeMesh(3, {0, 1, 2}, {{0, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}}, {0, 1}));
    MeshLimits::setMaxBytes(100);
    EXPECT_FALSE(readMesh(triangle));
    MeshLimits::setMaxBytes(MeshLimits::sDefaultMaxBytes);
    EXPECT_TRUE(readMesh(triangle));
}

class ModelLoaderGL : public corvane_test::SceneGLTest
{
protected:
    std::string writeFile(const char* name, const std::string& text)
    {
        const std::string path = mFolder.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The group's mesh objects as "name vertices/indices method" lines.
    static std::vector<std::string> childrenOf(const SmartReference<SceneObject>& group)
    {
        std::vector<std::string> lines;
        for (const SmartReference<SceneObject>& child : group->mChildren) {
            EXPECT_EQ(child->getType(), MeshSceneObject::sType);
            const MeshSceneObject& object = static_cast<const MeshSceneObject&>(*child);
            lines.push_back(object.mName + " " + std::to_string(object.mMesh->mVertexCount) + "/" +
                            std::to_string(object.mMesh->mIndexCount) + " " +
                            std::to_string(object.mRenderable.mTangentMethod));
        }
        return lines;
    }

    corvane_test::TempFolder mFolder;
};

TEST_F(ModelLoaderGL, DispatchLogsAndRefusals)
{
    const std::string missing = mFolder.file("missing.obj");
    const std::string unknown = writeFile("notes.txt", "v 0 0 0\n");
    struct Case
    {
        std::string path;
        std::vector<std::string> lines;
    } cases[] = {
        {missing, {"cannot open model file " + missing}},
        {unknown, {"opening model " + unknown, "cannot determine file type of model " + unknown}},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        EXPECT_FALSE(ModelLoader::readFile(c.path.c_str(), mScene.get(), 0)) << c.path;
        EXPECT_EQ(log.lines(), c.lines);
    }
    EXPECT_FALSE(ModelLoader::readFile(nullptr, mScene.get(), 0));
}

// One triangle as a DXF face, which the import library reads.
const std::string sDXFTriangle = "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\nlayer\n10\n0\n20\n0\n30\n0\n11\n1\n21\n"
                                 "0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\nENDSEC\n0\nEOF\n";

TEST_F(ModelLoaderGL, EachTypeGivesAGroupNamedAfterTheFile)
{
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string& dxf = sDXFTriangle;
    struct Case
    {
        std::string path;
        const char* group;
        std::vector<std::string> children;
    } cases[] = {
        {"data/mesh/sphere.mesh", "sphere", {"sphere 2145/12288 -1"}},
        {writeFile("crate.final.obj", "g lid\n" + triangle), "crate", {"lid 3/3 2"}},
        {writeFile("plate.OBJ", triangle), "plate", {"mesh 3/3 2"}},
        // The import library hangs a DXF file's meshes on its root node.
        {writeFile("crate.final.dxf", dxf), "crate", {"<DXF_ROOT> 3/3 2"}},
    };
    for (const Case& c : cases) {
        const SmartReference<SceneObject> group = ModelLoader::readFile(c.path.c_str(), mScene.get(), 2);
        ASSERT_TRUE(group) << c.path;
        EXPECT_EQ(group->mName, c.group);
        EXPECT_EQ(group->mParent, nullptr) << "the caller attaches the group";
        EXPECT_EQ(childrenOf(group), c.children) << c.path;
        for (const SmartReference<SceneObject>& child : group->mChildren)
            EXPECT_NE(static_cast<const MeshSceneObject&>(*child).getRenderable()->mMeshBuffer.get(), nullptr);
    }
}

TEST_F(ModelLoaderGL, BrokenFilesGiveNothingButAnOBJWithoutFacesGivesAnEmptyGroup)
{
    LogRecorder log;
    EXPECT_FALSE(ModelLoader::readFile(writeFile("bad.mesh", std::string("\1\0\0\0", 4)).c_str(), mScene.get(), 0));
    EXPECT_FALSE(ModelLoader::readFile(writeFile("bad.fbx", "no model").c_str(), mScene.get(), 0));
    EXPECT_FALSE(ModelLoader::readFile(writeFile("bad.3ds", "no model").c_str(), mScene.get(), 0));
    const SmartReference<SceneObject> empty =
        ModelLoader::readFile(writeFile("comments.obj", "# nothing\n").c_str(), mScene.get(), 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->mChildren.empty());
    ImportFailure failure;
    EXPECT_FALSE(ModelLoader::readFile(writeFile("damaged.obj", "v 0 0 0\nv 1 x 0\nv 0 1 0\nf 1 2 3\n").c_str(),
                                       mScene.get(), 0, &failure));
    EXPECT_EQ(failure.describe(), "the file is damaged: line 2 holds text where a number should be");
}

// Lets the given number of renderables into the scene, then fails as an
// allocation there would.
int sRenderablesBeforeFailure = 0;

void failAfterSome()
{
    if (sRenderablesBeforeFailure-- <= 0)
        throw std::bad_alloc();
}

TEST_F(ModelLoaderGL, MemoryThatRunsOutInAnyFormatGivesNothingAndLeavesTheScene)
{
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct
    {
        std::string path;
        int madeBefore;
    } cases[] = {
        {"data/mesh/sphere.mesh", 0},
        {writeFile("parts.obj", triangle + "g a\nf 1 2 3\ng b\nf 1 2 3\ng c\nf 1 2 3\n"), 2},
        {writeFile("face.dxf", sDXFTriangle), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t renderables = mScene->mRenderables.size();
        sRenderablesBeforeFailure = c.madeBefore;
        Scene::setAllocationProbe(failAfterSome);
        ImportFailure failure;
        LogRecorder log;
        EXPECT_FALSE(ModelLoader::readFile(c.path.c_str(), mScene.get(), 0, &failure));
        Scene::setAllocationProbe(nullptr);
        EXPECT_EQ(failure.reason, ImportFailure::REASON_MEMORY);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back(), "cannot import model " + c.path + ", out of memory");
        EXPECT_EQ(mScene->mRenderables.size(), renderables) << "what was made went with the failure";
        // The scene's lists stayed in step: the same file then comes and goes whole.
        {
            const SmartReference<SceneObject> group = ModelLoader::readFile(c.path.c_str(), mScene.get(), 0);
            ASSERT_TRUE(group);
            EXPECT_EQ(mScene->mRenderables.size(), renderables + group->mChildren.size());
        }
        EXPECT_EQ(mScene->mRenderables.size(), renderables);
    }
}

// A buffer the device refuses for memory ends the import as memory running
// out anywhere in it does: nothing comes, the scene is as it was, and no
// buffer is asked for after it. One refused for another reason leaves its
// object without a buffer, and the import goes on.
TEST_F(ModelLoaderGL, ABufferTheDeviceRefusesForMemoryEndsTheImport)
{
    using corvane_test::DriverRefusal;
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string parts = writeFile("parts.obj", triangle + "g a\nf 1 2 3\ng b\nf 1 2 3\ng c\nf 1 2 3\n");
    const struct
    {
        std::string path;
        DriverRefusal::Step step;
        // Buffers made before the refusal (each mesh makes its indices', then its vertices').
        unsigned allowed;
        unsigned error;
        unsigned refusals;
        // Children given a buffer, when the import goes on.
        size_t drawn;
    } cases[] = {
        {parts, DriverRefusal::STEP_BIND, 0, GL_OUT_OF_MEMORY, 1, 0},
        {parts, DriverRefusal::STEP_BIND, 3, GL_OUT_OF_MEMORY, 1, 0},
        {parts, DriverRefusal::STEP_ALLOCATE, 4, GL_OUT_OF_MEMORY, 1, 0},
        {"data/mesh/sphere.mesh", DriverRefusal::STEP_MAP, 0, GL_OUT_OF_MEMORY, 1, 0},
        {writeFile("face.dxf", sDXFTriangle), DriverRefusal::STEP_BIND, 1, GL_OUT_OF_MEMORY, 1, 0},
        {parts, DriverRefusal::STEP_BIND, 2, GL_INVALID_OPERATION, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << ", step " << c.step << " after " << c.allowed << ", error "
                                        << c.error);
        const size_t renderables = mScene->mRenderables.size();
        ImportFailure failure;
        LogRecorder log;
        SmartReference<SceneObject> group;
        unsigned refusals = 0;
        {
            DriverRefusal refusal(c.step, c.allowed, c.error);
            group = ModelLoader::readFile(c.path.c_str(), mScene.get(), 0, &failure);
            refusals = refusal.refusals();
        }
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        if (c.error == GL_OUT_OF_MEMORY) {
            EXPECT_FALSE(group);
            EXPECT_EQ(failure.reason, ImportFailure::REASON_MEMORY);
            ASSERT_FALSE(log.lines().empty());
            EXPECT_EQ(log.lines().back(), "cannot import model " + c.path + ", out of memory");
            EXPECT_EQ(mScene->mRenderables.size(), renderables) << "what was made went with the failure";
            continue;
        }
        ASSERT_TRUE(group);
        EXPECT_EQ(failure.reason, ImportFailure::REASON_NONE);
        EXPECT_EQ(group->mChildren.size(), 3u);
        EXPECT_EQ(mScene->mRenderables.size(), renderables + c.drawn);
    }
}

// A "mesh" file of one triangle in the XY plane whose normals are as given.
std::string meshFileTriangle(const std::vector<float>& normals)
{
    std::string bytes;
    const auto put = [&bytes](const void* data, size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    const uint32_t header[2] = {0, 1}, vertices = 3, nothing = 0, indexCount = 3, indices[3] = {0, 1, 2};
    const uint16_t present = 1, absent = 0;
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    put(header, sizeof(header));
    put("tri", 4);
    put(&vertices, 4);
    put(&present, 2);
    put(positions, sizeof(positions));
    put(&present, 2);
    put(normals.data(), 4 * normals.size());
    for (int channel = 0; channel < 4; ++channel)
        put(&absent, 2);
    put(&nothing, 4);
    put(&indexCount, 4);
    put(indices, sizeof(indices));
    return bytes;
}

// One triangle in the XY plane with normals, texture coordinates and
// colours whose values are written as given.
std::string colladaTriangle(const char* normals, const char* texCoords, const char* colours)
{
    const auto source = [](const char* id, const char* values, unsigned count, unsigned stride, const char* params) {
        std::string text = std::string("<source id=\"") + id + "\"><float_array id=\"" + id + "-array\" count=\"" +
                           std::to_string(count) + "\">" + values + "</float_array><technique_common><accessor "
                           "source=\"#" + id + "-array\" count=\"3\" stride=\"" + std::to_string(stride) + "\">";
        for (const char* p = params; *p; ++p)
            text += std::string("<param name=\"") + *p + "\" type=\"float\"/>";
        return text + "</accessor></technique_common></source>\n";
    };
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                       "<library_geometries><geometry id=\"tri\"><mesh>\n") +
           source("pos", "0 0 0 1 0 0 0 1 0", 9, 3, "XYZ") + source("nrm", normals, 9, 3, "XYZ") +
           source("uv", texCoords, 6, 2, "ST") + source("col", colours, 12, 4, "RGBA") +
           "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
           "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"0\"/>"
           "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"0\"/>"
           "<input semantic=\"COLOR\" source=\"#col\" offset=\"0\"/><p>0 1 2</p></triangles>\n"
           "</mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"n\" name=\"n\">"
           "<instance_geometry url=\"#tri\"/></node></visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
}

// Whatever the format and whichever reader made the mesh (our own OBJ and
// "mesh" readers, the import library in the reader program), no value that
// is not finite reaches a scene's mesh: a triangle in the XY plane whose
// normals are not finite faces +Z, its texture coordinates and colours are
// finite, its tangent frame too, and the log counts what was replaced.
TEST_F(ModelLoaderGL, NoValueThatIsNotFiniteReachesAMeshWhateverTheFormat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::string path;
        bool replaced;
    } cases[] = {
        {writeFile("fine.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 1\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"), false},
        {writeFile("values.dae", colladaTriangle("0 0 1 nan 0 1 0 0 inf", "0 0 nan 0 0 -inf",
                                                 "1 nan 1 1 1 1 1 1 1 1 inf 1")),
         true},
        {writeFile("normals.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 1e39\nvn 0 1e39 1\nf 1/1/1 2/1/1 3/1/1\n"), true},
        {writeFile("words.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt -nan(ind) 1\nvn nan 0 1\nf 1/1/1 2/1/1 3/1/1\n"), true},
        {writeFile("nan.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn nan nan nan\nf 1//1 2//1 3//1\n"), true},
        {writeFile("normals.mesh", meshFileTriangle({0, 0, 1, nan, nan, nan, 0, 0, 1})), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogRecorder log;
        const SmartReference<SceneObject> group = ModelLoader::readFile(c.path.c_str(), mScene.get(), 0);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->mChildren.size(), 1u);
        const SmartReference<Mesh>& mesh = static_cast<const MeshSceneObject&>(*group->mChildren[0]).mMesh;
        EXPECT_EQ(mesh->mIndexCount, 3u);
        for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel)
            for (const float value : channelOf(mesh, channel))
                ASSERT_TRUE(std::isfinite(value)) << "channel " << channel;
        const std::vector<float> normals = channelOf(mesh, Mesh::ATTRIB_NORMAL);
        for (size_t i = 0; i < normals.size(); ++i)
            EXPECT_NEAR(normals[i], i % 3 == 2 ? 1.0f : 0.0f, 1e-6f) << i;
        bool counted = false;
        for (const std::string& line : log.lines())
            counted = counted || line.find(" not finite replaced") != std::string::npos;
        EXPECT_EQ(counted, c.replaced);
    }
}

// A triangle at a position that is not finite is left out of its mesh,
// whichever reader made it, and the mesh's one line in the log counts it
// (the import library's runs in the reader program and reaches ours): a
// mesh left with no triangle is told too.
TEST_F(ModelLoaderGL, TrianglesAtAPositionThatIsNotFiniteAreCountedWhateverTheFormat)
{
    const struct {
        std::string path;
        std::string line;
        size_t meshes;
    } cases[] = {
        {writeFile("corner.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -inf 2 0\nf 1 2 3 4\nf 2 5 3\nf 5 3 4\n"),
         "mesh 'mesh': 2 triangles at a position that is not finite left out", 1},
        {writeFile("corner.dae", corvane_test::colladaTriangle({}, "0 0 0 1 0 0 0 1 nan")),
         "mesh 'n': 1 triangle at a position that is not finite left out", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogRecorder log;
        const SmartReference<SceneObject> group = ModelLoader::readFile(c.path.c_str(), mScene.get(), 0);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->mChildren.size(), c.meshes);
        EXPECT_TRUE(log.contains(c.line));
    }
}

// A normal made again for a value that is not finite brings a tangent frame
// made again around it, by the mesh's own tangent method, stored with the
// mesh: the same frame as that of the same mesh with good normals. The
// square's texture runs along -Y, so that no frame made only perpendicular
// to the normal passes for it.
TEST_F(ModelLoaderGL, TheFrameMadeAgainAroundNormalsMadeAgainIsStored)
{
    const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 0 1\nvt 1 1\nvt 1 0\n";
    const std::string faces = "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
    const std::string good = writeFile("good.obj", square + "vn 0 0 1\n" + faces);
    for (const char* normal : {"nan nan nan", "0 1e39 1", "0 0 inf"}) {
        const std::string bad = writeFile("bad.obj", square + "vn " + normal + "\n" + faces);
        for (int method = 0; method < 4; ++method) {
            SCOPED_TRACE(std::string(normal) + ", method " + std::to_string(method));
            const SmartReference<SceneObject> expected = ModelLoader::readFile(good.c_str(), mScene.get(), method);
            const SmartReference<SceneObject> made = ModelLoader::readFile(bad.c_str(), mScene.get(), method);
            ASSERT_TRUE(expected && made);
            ASSERT_EQ(made->mChildren.size(), 1u);
            const SmartReference<Mesh>& want = static_cast<const MeshSceneObject&>(*expected->mChildren[0]).mMesh;
            const SmartReference<Mesh>& got = static_cast<const MeshSceneObject&>(*made->mChildren[0]).mMesh;
            for (unsigned channel : {Mesh::ATTRIB_POSITION, Mesh::ATTRIB_NORMAL, Mesh::ATTRIB_TANGENT,
                                     Mesh::ATTRIB_BITANGENT}) {
                const std::vector<float> wanted = channelOf(want, channel), values = channelOf(got, channel);
                ASSERT_EQ(values.size(), wanted.size()) << channel;
                for (size_t i = 0; i < values.size(); ++i)
                    EXPECT_NEAR(values[i], wanted[i], 1e-5f) << "channel " << channel << ", value " << i;
            }
        }
    }
}

// Whichever mesh list memory refuses, in whatever step of an import (the
// reader's own lists, the normals it makes, any method's tangent frame), the
// import fails as memory: nothing comes, the log says so, and the scene is
// as it was. No group goes from the model without a word.
TEST_F(ModelLoaderGL, AMeshListRefusedAtAnyStepFailsTheImportAsMemory)
{
    // The grid's lists come first: its indices, wireframe, positions, texture
    // coordinates and normals (made here: the file has none), then its frame.
    const std::string parts = writeFile("parts.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\n"
                                                     "g grid\nf 1 2 5 4\nf 2 3 6 5\ng tiny\nf 1 2 4\n");
    const unsigned normals = 4, frame = 5;
    // A reading of an OBJ file costs far more than one of a mesh file: those
    // are refused at the steps' first lists and the last, a mesh file's at
    // every list.
    const struct
    {
        std::string path;
        int method;
        bool everyList;
    } cases[] = {
        {"data/mesh/sphere.mesh", 0, true},
        // Methods 2 and 3 take the lists of method 0, method 1 its own.
        {parts, 0, false},
        {parts, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + ", method " + std::to_string(c.method));
        const size_t renderables = mScene->mRenderables.size();
        unsigned lists = 0;
        {
            const corvane_test::MeshListRefusal counting;
            ASSERT_TRUE(ModelLoader::readFile(c.path.c_str(), mScene.get(), c.method));
            lists = counting.asked();
        }
        ASSERT_GT(lists, frame);
        std::vector<unsigned> refusals = {0, normals, frame, lists - 1};
        if (c.everyList) {
            refusals.clear();
            for (unsigned list = 0; list < lists; ++list)
                refusals.push_back(list);
        }
        for (const unsigned refused : refusals) {
            SCOPED_TRACE("list " + std::to_string(refused) + " of " + std::to_string(lists));
            ImportFailure failure;
            LogRecorder log;
            const corvane_test::MeshListRefusal refusal(refused);
            EXPECT_FALSE(ModelLoader::readFile(c.path.c_str(), mScene.get(), c.method, &failure));
            EXPECT_EQ(failure.reason, ImportFailure::REASON_MEMORY);
            ASSERT_FALSE(log.lines().empty());
            EXPECT_NE(log.lines().back().find(", out of memory"), std::string::npos) << log.lines().back();
            EXPECT_EQ(mScene->mRenderables.size(), renderables);
        }
    }
}

// A model's bytes; once they are all read, the address-space limit stands
// `room` bytes above the driver's reserve over what the process then maps:
// what the reader made of the text is in place, and the mesh steps after it
// run under the limit. The limit goes with the stream.
class LimitAtEndStream : public MemoryReadStream
{
public:
    LimitAtEndStream(const std::string& bytes, uint64_t room)
        : MemoryReadStream(bytes.data(), int64_t(bytes.size())), mRoom(room)
    {
    }

    int64_t read(void* dst, int64_t n) override
    {
        const int64_t got = MemoryReadStream::read(dst, n);
        if (got <= 0 && !mLimit)
            mLimit.emplace(cpr::AddressSpace::sDriverReserve + mRoom);
        return got;
    }

private:
    uint64_t mRoom;
    std::optional<corvane_test::AddressSpaceLimit> mLimit;
};

// A grid of n by n quads in a group of its own, then a group of one triangle.
std::string gridAndTinyOBJ(unsigned n)
{
    std::string text = "g grid\n";
    for (unsigned y = 0; y <= n; ++y)
        for (unsigned x = 0; x <= n; ++x)
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
    for (unsigned y = 0; y < n; ++y)
        for (unsigned x = 0; x < n; ++x) {
            const unsigned a = y * (n + 1) + x + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + n + 2) + " " +
                    std::to_string(a + n + 1) + "\n";
        }
    return text + "g tiny\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf -3 -2 -1\n";
}

// Under a real address-space limit, a large grid whose mesh steps run out
// fails the import as memory, whichever step it is; the small group beside
// it never comes alone. With room enough, both come.
TEST_F(ModelLoaderGL, AGridThatRunsOutUnderTheLimitFailsTheImportWhateverStepItReaches)
{
    const unsigned n = 256;
    const std::string text = gridAndTinyOBJ(n);
    const uint64_t cells = uint64_t(n) * n, vertices = uint64_t(n + 1) * (n + 1);
    // The grid's lists as the reader makes them: two triangles of 4-byte
    // indices per quad, two 4-byte ends per edge, and position, texture
    // coordinate and normal floats per vertex. Its frame then takes 12
    // bytes per vertex for each of two channels, or by the exploding method
    // 72 bytes per quad for the first channel of its corners.
    const uint64_t lists = 24 * cells + 16 * uint64_t(n) * (n + 1) + 32 * vertices;
    const struct {
        const char* step;
        int method;
        uint64_t room;
        bool imported;
    } rows[] = {
        {"the frame's first channel", 0, lists + 12 * vertices, false},
        {"the frame's second channel", 2, lists + 18 * vertices, false},
        {"the exploded corners", 1, lists + 60 * cells, false},
        {"nothing", 0, lists + (uint64_t(256) << 20), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.step) + ", method " + std::to_string(row.method));
        const size_t renderables = mScene->mRenderables.size();
        ImportFailure failure;
        LogRecorder log;
        SmartReference<SceneObject> group;
        {
            LimitAtEndStream stream(text, row.room);
            group = ModelLoader::readStreamOBJ(stream, "grid.obj", mScene.get(), row.method, &failure);
        }
        if (!row.imported) {
            EXPECT_FALSE(group);
            EXPECT_EQ(failure.reason, ImportFailure::REASON_MEMORY);
            EXPECT_TRUE(log.contains("cannot read obj file, out of memory"));
            EXPECT_EQ(mScene->mRenderables.size(), renderables);
            continue;
        }
        ASSERT_TRUE(group);
        EXPECT_EQ(childrenOf(group), (std::vector<std::string>{
                                         "grid " + std::to_string(vertices) + "/" + std::to_string(6 * cells) + " 0",
                                         "tiny 3/3 0"}));
        EXPECT_EQ(mScene->mRenderables.size(), renderables + 2);
    }
}

} // namespace
} // namespace vesk
