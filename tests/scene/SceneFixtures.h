#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/TransformSceneObject.h"
#include "support/GLTest.h"

namespace corvane_test {

// The fixture of every scene test: a scene builds the shared default
// material from "data" (which every test program's working folder holds),
// so it needs the GL device.
class SceneGLTest : public GLTest
{
protected:
    // Makes mScene once the device is there.
    void SetUp() override;
    void TearDown() override;

    vesk::SmartReference<vesk::Scene> mScene;
};

// A scene object for tests: any type tag, a count of hideChanged calls, and
// a plane at local z = 0 that rays hit.
class ProbeObject : public vesk::TransformSceneObject
{
public:
    ProbeObject(vesk::Scene* scene, uint32_t type) : TransformSceneObject(scene), mType(type) {}

    uint32_t getType() const override { return mType; }
    void hideChanged() override { ++mHideChanges; }
    bool rayIntersect(const vesk::vect& origin, const vesk::vect& direction, float& distance,
                      bool guidesHidden) const override;

    uint32_t mType;
    int mHideChanges = 0;
};

// The bytes a scene writes; the write must succeed.
std::string writeScene(const vesk::Scene& scene);
// Reads the bytes (exactly those: the sanitizers see any read past them),
// under the rule for buffers refused for memory.
bool readScene(vesk::Scene& scene, const std::string& bytes,
               vesk::RefusedBuffers::Rule rule = vesk::RefusedBuffers::RULE_FAIL, bool* memoryRanOut = nullptr);
// What a scene may lose while the rest of it reads, put into it: a mesh
// object "Duck" (one triangle) of the material "Paint", the default one
// with the texture "wall.tga" as its albedo, and a light "Lamp" with the
// gel "gel.tga". Both images are written into the folder, which becomes
// the project folder: texture paths are written relative to it, as a
// scene file's are to the file's folder.
void addLosableParts(vesk::Scene& scene, const std::string& folder);
// The bytes with the first `from` at or after the first `after` (the start
// when empty) replaced by `to`, which must be as long: a file damaged in
// place, every block the size it was. Fails the test when either is missing.
std::string damaged(std::string bytes, const std::string& from, const std::string& to, const std::string& after = "");
// The labels of the blocks one after another, and where each starts.
std::vector<std::string> blockLabels(const std::string& bytes, std::vector<size_t>* offsets = nullptr);
// The bytes with a block of the label (one small field) put in before the
// block labelled `before` that comes `nth` (from 0) of that label, or at the
// end when `before` is empty. Fails the test when there is no such block.
std::string withBlockBefore(const std::string& bytes, const std::string& before, size_t nth, const std::string& label);

// Hand-made scene files, record by record.
class RecordWriter
{
public:
    RecordWriter();

    RecordWriter& header();
    RecordWriter& materials(uint32_t count);
    RecordWriter& objectList();
    // "SObjHdr" and "SObject"; the id is left out when 0.
    RecordWriter& object(uint32_t type, const char* name, uint32_t flags, uint64_t id = 0);
    RecordWriter& children(uint32_t count);
    // A camera's "SObjHdr" and "SObject", and an empty "CamSO" (the reader
    // searches for it, so a record without it swallows the rest of the file).
    RecordWriter& camera(const char* name, uint32_t flags, uint64_t id = 0);
    // The sky's "SObjHdr" and "SObject", and an empty "SkySO" (searched
    // for like "CamSO"): it keeps the sky the object is built with.
    RecordWriter& sky(const char* name, uint32_t flags, uint64_t id = 0);
    // A block without fields.
    RecordWriter& bare(const char* label);
    // A block whose fields the function writes into the WriteBlock it gets.
    template <typename Fill>
    RecordWriter& fields(const char* label, Fill fill)
    {
        vesk::WriteBlock out(vesk::Serializer::makeLabel(label), mOut);
        fill(out);
        EXPECT_TRUE(out.commit());
        return *this;
    }
    // A block of one plain field.
    template <typename T>
    RecordWriter& block(const char* label, const char* field, const T& value, uint32_t count = 1);
    // Header, materials, the object list and a document root's "SObject".
    RecordWriter& documentStart();
    // The same with an empty "DocSO": the root's record lacks only its
    // "SChilds" and its children.
    RecordWriter& sceneStart();
    std::string bytes() const;

private:
    vesk::MemoryWriteStream mStream;
    vesk::Serializer mOut;
};

} // namespace corvane_test
