#include "scene/SceneFixtures.h"

#include "corvane/scene/objects/CameraSceneObject.h"

#include <gtest/gtest.h>


#include <cstring>

#include "corvane/platform/core/WriteBlock.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "support/TestStreams.h"

namespace corvane_test {

using vesk::Serializer;
using vesk::WriteBlock;

void SceneGLTest::SetUp()
{
    GLTest::SetUp();
    mScene = new vesk::Scene();
}

void SceneGLTest::TearDown()
{
    mScene = nullptr;
    GLTest::TearDown();
}

bool ProbeObject::rayIntersect(const vesk::vect& origin, const vesk::vect& direction, float& distance, bool) const
{
    if (direction.z == 0.0f)
        return false;
    const float along = -origin.z / direction.z;
    if (along < 0.0f)
        return false;
    distance = along;
    return true;
}

std::string writeScene(const vesk::Scene& scene)
{
    vesk::MemoryWriteStream stream(1024, 1024);
    Serializer out(stream);
    EXPECT_TRUE(scene.write(out));
    return contents(stream);
}

bool readScene(vesk::Scene& scene, const std::string& bytes, vesk::RefusedBuffers::Rule rule, bool* memoryRanOut)
{
    ReadBack back(bytes);
    return scene.read(back.serializer, rule, memoryRanOut);
}

std::vector<std::string> blockLabels(const std::string& bytes, std::vector<size_t>* offsets)
{
    std::vector<std::string> labels;
    size_t at = 0;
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

RecordWriter::RecordWriter() : mStream(1 << 16, 1 << 22), mOut(mStream) {}

template <typename T>
RecordWriter& RecordWriter::block(const char* label, const char* field, const T& value, uint32_t count)
{
    WriteBlock out(Serializer::makeLabel(label), mOut);
    out.write(Serializer::makeLabel(field), &value, count);
    EXPECT_TRUE(out.commit());
    return *this;
}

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
    block("SObjHdr", "typeID", type);
    WriteBlock out(Serializer::makeLabel("SObject"), mOut);
    const std::string text = name;
    out.write(Serializer::makeLabel("name"), &text, 1);
    out.write(Serializer::makeLabel("flags"), &flags, 1);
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
    return header().materials(0).objectList().object(vesk::DocumentSceneObject::sType, "Scene",
                                                     vesk::SceneObject::FLAG_BUILTIN);
}

RecordWriter& RecordWriter::sceneStart()
{
    return documentStart().bare("DocSO");
}

RecordWriter& RecordWriter::bare(const char* label)
{
    EXPECT_TRUE(WriteBlock(Serializer::makeLabel(label), mOut).commit());
    return *this;
}

std::string RecordWriter::bytes() const
{
    return contents(mStream);
}

} // namespace corvane_test
