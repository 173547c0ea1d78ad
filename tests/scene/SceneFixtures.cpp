/*
 * Supplies the scene fixture, a probe object, and helpers that write, read, damage and
 * hand-assemble scene files. Bytes come from writeScene or RecordWriter, both through a Serializer
 * into a MemoryWriteStream. blockLabels walks those bytes header by header, and withBlockBefore
 * uses its offsets to insert a block. addLosableParts fills a scene with a mesh object, a material
 * and a light whose textures come from image files written into a folder.
 */
#include "scene/SceneFixtures.h"

#include "corvane/scene/objects/CameraSceneObject.h"

#include <gtest/gtest.h>


#include <cstring>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "scene/MeshFixtures.h"
#include "support/TestStreams.h"

namespace corvane_test {

using vesk::Serializer;
using vesk::WriteBlock;

void SceneGLTest::SetUp()
{
    GLTest::SetUp();
    // The scene is made only after GLTest::SetUp, because building it needs the device.
    mScene = new vesk::Scene();
}

void SceneGLTest::TearDown()
{
    // Released before GLTest::TearDown, the reverse of SetUp, so the scene goes while the device
    // still exists.
    mScene = nullptr;
    GLTest::TearDown();
}

bool ProbeObject::rayIntersect(const vesk::vect& origin, const vesk::vect& direction, float& distance, bool) const
{
    // A ray parallel to the plane z = 0 never meets it.
    if (direction.z == 0.0f)
        return false;
    // Solves origin.z + t * direction.z = 0: origin z 2 and direction z -1 give t = 2. A negative
    // t means the plane lies behind the origin.
    const float along = -origin.z / direction.z;
    if (along < 0.0f)
        return false;
    // The distance is the ray parameter, which is a length only when direction is a unit vector.
    distance = along;
    return true;
}

std::string writeScene(const vesk::Scene& scene)
{
    vesk::MemoryWriteStream stream(1024, 1024);
    Serializer out(stream);
    // EXPECT rather than ASSERT, so a failed write still returns whatever bytes were produced.
    EXPECT_TRUE(scene.write(out));
    return contents(stream);
}

bool readScene(vesk::Scene& scene, const std::string& bytes, vesk::RefusedBuffers::Rule rule, bool* memoryRanOut)
{
    ReadBack back(bytes);
    return scene.read(back.serializer, rule, memoryRanOut);
}

void addLosableParts(vesk::Scene& scene, const std::string& folder)
{
    vesk::FileSystem::setProjectDirectory(folder.c_str());
    const vesk::SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8));
    std::memset(image->planes[0].data, 200, image->planes[0].size);
    for (const char* name : {"wall.tga", "gel.tga"})
        ASSERT_TRUE(vesk::ImageLoader::writeFile(image, (folder + "/" + name).c_str()));
    std::string text = vesk::MaterialResource::sDefaultText;
    const std::string albedo = "SRAlbedoMap\n";
    // The map line goes right after the first "SRAlbedoMap" line of the default text, so it lands
    // in that section.
    text.insert(text.find(albedo) + albedo.size(), "    Albedo Map = wall.tga\n");
    const vesk::SmartReference<vesk::MaterialResource> paint = vesk::MaterialResource::create("Paint", text.c_str());
    vesk::MeshSceneObject* duck = new vesk::MeshSceneObject(&scene);
    duck->mName = "Duck";
    scene.addObject(duck);
    // One triangle at (0,0,0), (1,0,0) and (0,1,0), with every normal along +z. The wireframe
    // lists its three edges as index pairs.
    duck->setMesh(makeMesh(3, {0, 1, 2},
                           {{vesk::Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                            {vesk::Mesh::ATTRIB_NORMAL, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1}},
                            {vesk::Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 0, 1}}},
                           {0, 1, 1, 2, 2, 0}),
                  paint, 0);
    ASSERT_TRUE(duck->getRenderable()->mMeshBuffer);
    vesk::LightSceneObject* lamp = new vesk::LightSceneObject(&scene);
    lamp->mName = "Lamp";
    scene.addObject(lamp);
    // The gel is loaded from the file written above, by full path.
    lamp->mLight->mGel = vesk::TextureResource::create((folder + "/gel.tga").c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(lamp->mLight->mGel);
}

std::string damaged(std::string bytes, const std::string& from, const std::string& to, const std::string& after)
{
    // Equal lengths keep every block its size. A mismatch is reported, but the replacement still
    // happens.
    EXPECT_EQ(from.size(), to.size()) << from;
    const size_t start = bytes.find(after);
    // An empty `after` is found at 0, so the search starts at the beginning. A missing `after`
    // gives npos, and nothing is replaced.
    const size_t at = start == std::string::npos ? start : bytes.find(from, start);
    EXPECT_NE(at, std::string::npos) << from << " after " << after;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

std::vector<std::string> blockLabels(const std::string& bytes, std::vector<size_t>* offsets)
{
    std::vector<std::string> labels;
    size_t at = 0;
    // Blocks are taken as lying one after another. Each spans its header, fieldCount field headers
    // and dataSize bytes; the uint64_t keeps that product from wrapping. Fewer trailing bytes than
    // a header's size are ignored.
    while (at + sizeof(Serializer::BlockHeader) <= bytes.size()) {
        Serializer::BlockHeader header;
        std::memcpy(&header, bytes.data() + at, sizeof(header));
        char text[9];
        Serializer::labelText(header.label, text);
        labels.emplace_back(text);
        if (offsets)
            offsets->push_back(at);
        at += sizeof(header) + uint64_t{header.fieldCount} * sizeof(Serializer::FieldHeader) + header.dataSize;
    }
    return labels;
}

std::string withBlockBefore(const std::string& bytes, const std::string& before, size_t nth, const std::string& label)
{
    std::vector<size_t> offsets;
    const std::vector<std::string> labels = blockLabels(bytes, &offsets);
    // With `before` empty, the block goes at the end of the file.
    size_t at = bytes.size();
    if (!before.empty()) {
        std::vector<size_t> found;
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i] == before)
                found.push_back(offsets[i]);
        // nth counts only blocks with that label: before "SObject" with nth 1 means the second
        // "SObject".
        EXPECT_LT(nth, found.size()) << before;
        // With no such block, the bytes come back unchanged.
        if (nth >= found.size())
            return bytes;
        at = found[nth];
    }
    RecordWriter block;
    // The inserted block holds one int32 field, "value", set to 7.
    block.block(label.c_str(), "value", int32_t(7));
    std::string out = bytes;
    out.insert(at, block.bytes());
    return out;
}

RecordWriter::RecordWriter() : mStream(1 << 16, 1 << 22), mOut(mStream) {}

template <typename T>
RecordWriter& RecordWriter::block(const char* label, const char* field, const T& value, uint32_t count)
{
    WriteBlock out(Serializer::makeLabel(label), mOut);
    out.write(Serializer::makeLabel(field), &value, count);
    // A failed commit fails the test, but the writer still returns itself so a chain goes on.
    EXPECT_TRUE(out.commit());
    return *this;
}

// block is defined only in this file, so these four types are the only ones other files can call
// it with.
template RecordWriter& RecordWriter::block<uint32_t>(const char*, const char*, const uint32_t&, uint32_t);
template RecordWriter& RecordWriter::block<int32_t>(const char*, const char*, const int32_t&, uint32_t);
template RecordWriter& RecordWriter::block<float>(const char*, const char*, const float&, uint32_t);
template RecordWriter& RecordWriter::block<uint64_t>(const char*, const char*, const uint64_t&, uint32_t);

RecordWriter& RecordWriter::header()
{
    return block("SHeader", "appVers", vesk::Scene::sAppVersion);
}

RecordWriter& RecordWriter::materials(uint32_t count)
{
    return block("SMatList", "matCount", count);
}

RecordWriter& RecordWriter::objectList()
{
    return bare("SObjList");
}

RecordWriter& RecordWriter::object(uint32_t type, const char* name, uint32_t flags, uint64_t id)
{
    // An object record is two blocks: "SObjHdr" with the type, then "SObject" with the name, the
    // flags and an optional uid.
    block("SObjHdr", "typeID", type);
    WriteBlock out(Serializer::makeLabel("SObject"), mOut);
    const std::string text = name;
    out.write(Serializer::makeLabel("name"), &text, 1);
    out.write(Serializer::makeLabel("flags"), &flags, 1);
    // An id of 0 means none, and the record then has no uid field at all.
    if (id != 0)
        out.write(Serializer::makeLabel("uid"), &id, 1);
    EXPECT_TRUE(out.commit());
    return *this;
}

RecordWriter& RecordWriter::camera(const char* name, uint32_t flags, uint64_t id)
{
    return object(vesk::CameraSceneObject::sType, name, flags, id).bare("CamSO");
}

RecordWriter& RecordWriter::sky(const char* name, uint32_t flags, uint64_t id)
{
    return object(vesk::SkyBoxSceneObject::sType, name, flags, id).bare("SkySO");
}

RecordWriter& RecordWriter::children(uint32_t count)
{
    return block("SChilds", "count", count);
}

RecordWriter& RecordWriter::documentStart()
{
    // Writes, in order: "SHeader", "SMatList" with no materials, "SObjList", then the built-in
    // "Scene" object's two blocks.
    return header().materials(0).objectList().object(vesk::DocumentSceneObject::sType, "Scene",
                                                     vesk::SceneObject::FLAG_BUILTIN);
}

RecordWriter& RecordWriter::sceneStart()
{
    return documentStart().bare("DocSO");
}

RecordWriter& RecordWriter::bare(const char* label)
{
    // The temporary WriteBlock is committed at once, giving a block with no fields.
    EXPECT_TRUE(WriteBlock(Serializer::makeLabel(label), mOut).commit());
    return *this;
}

std::string RecordWriter::bytes() const
{
    return contents(mStream);
}

} // namespace corvane_test
