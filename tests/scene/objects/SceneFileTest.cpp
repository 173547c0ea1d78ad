/*
 * Tests that a scene written to bytes reads back whole, and that damaged or hand-built input is
 * refused or reported. The fixture's scene from SceneGLTest starts with a document root, a sky and
 * a main camera. `add` hangs probe objects on that tree, and `describe` takes a text snapshot of
 * it. Most tests run `writeScene` into `readScene` and compare bytes, block labels or snapshots.
 * Others build files by hand with `RecordWriter`, or patch the written bytes, and use
 * `LogRecorder` to check the exact message each failure logs. A failed read is checked to leave no
 * root, no built-ins and an id counter of zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "scene/SceneFixtures.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::LogRecorder;
using corvane_test::ProbeObject;
using corvane_test::readScene;
using corvane_test::RecordWriter;
using corvane_test::writeScene;
using Labels = std::vector<std::string>;

// Log texts the reader must produce word for word, since the tests match them with
// `LogRecorder::contains`; a change of wording in the reader must be made here as well.
const char* const sNoObjects = "could not read any objects out of scene file (invalid file?)";
const char* const sNoBuiltIns = "scene file lacks its document, sky or main camera (invalid file?)";
const char* const sTooDeep = "scene tree deeper than 1000 levels (invalid file?)";
const char* const sTruncated = "scene file is truncated or damaged (invalid file?)";

// Inherits `mScene`, a scene already holding its document root, sky and main camera, which is why
// the tests below expect those three records first.
class SceneFileTest : public corvane_test::SceneGLTest
{
protected:
    // Creates a probe of the given kind, names it and appends it under `parent`, or under the
    // scene's root when `parent` is null. The parent's child list holds the reference that keeps
    // the returned raw pointer alive.
    SceneObject* add(const char* name, SceneObject* parent = nullptr, uint32_t type = GroupSceneObject::sType)
    {
        SceneObject* object = new ProbeObject(mScene.get(), type);
        object->mName = name;
        (parent ? parent : mScene->mRoot.get())->addChild(object);
        return object;
    }

    // The scene as written, every object's name, parent, id, flags,
    // hidden state and matrix, depth-first.
    std::string describe() const
    {
        std::string text;
        mScene->forAllObjects([&text](SceneObject* object) {
            // Only element 12 of the local matrix goes into the snapshot, so a test must change
            // that element to see a matrix survive a round trip; `std::to_string` prints six
            // decimals, e.g. 2.5 becomes "2.500000".
            text += object->mName + " under " + (object->mParent ? object->mParent->mName : "-") + " id " +
                    std::to_string(object->mUID) + " flags " + std::to_string(object->mFlags) +
                    (object->mHidden ? " hidden" : "") + " x " + std::to_string(object->mLocalMatrix[12]) + "\n";
        });
        return text;
    }
};

// Five records follow the frame: the document root, then its first children sky and camera, then
// "group" and "inner". Each record is a header, a common object block, a kind-specific block (none
// for a plain group) and a child list. The single "SMat" is the default material, which every
// scene writes.
TEST_F(SceneFileTest, BlocksFollowTheTreeDepthFirst)
{
    SceneObject* group = add("group");
    add("inner", group);
    const Labels header = {"SHeader", "SMatList", "SMat", "SObjList"};
    const Labels document = {"SObjHdr", "SObject", "DocSO", "SChilds"};
    const Labels plain = {"SObjHdr", "SObject", "SChilds"};
    const Labels sky = {"SObjHdr", "SObject", "SkySO", "SChilds"};
    const Labels camera = {"SObjHdr", "SObject", "CamSO", "SChilds"};
    Labels expected = header;
    // Order of the records: document, sky, camera, then the two plain probes, depth-first.
    for (const Labels* object : {&document, &sky, &camera, &plain, &plain})
        expected.insert(expected.end(), object->begin(), object->end());
    EXPECT_EQ(corvane_test::blockLabels(writeScene(*mScene)), expected);
}

// The group carries a matrix value, a flag, a child and a document setting, so the round trip
// covers each of them.
TEST_F(SceneFileTest, WriteReadWriteGivesTheSameBytes)
{
    SceneObject* group = add("group");
    group->mLocalMatrix[12] = 2.5f;
    group->mFlags |= SceneObject::FLAG_COLLAPSED;
    // A mesh object without a mesh: its own block has no mesh blocks after it.
    SceneObject* mesh = new MeshSceneObject(mScene.get());
    mesh->mName = "mesh";
    group->addChild(mesh);
    add("second");
    mScene->mDocument->mCaptureWidth = 640;
    const std::string before = describe();
    const std::string first = writeScene(*mScene);
    // Reading into a fresh scene and writing it again must give byte-equal output, so nothing that
    // was read may be dropped or reordered.
    const SmartReference<Scene> other = new Scene();
    ASSERT_TRUE(readScene(*other, first));
    EXPECT_EQ(writeScene(*other), first);
    // Reading into the scene that wrote the bytes replaces its whole tree; the snapshot then
    // checks that ids, flags, hidden state and matrix came back as before.
    ASSERT_TRUE(readScene(*mScene, first));
    EXPECT_EQ(describe(), before);
    EXPECT_EQ(mScene->mDocument->mCaptureWidth, 640u);
    // Ids read raise the counter, so new objects never repeat one.
    EXPECT_EQ(mScene->generateID(), 7u);
}

TEST_F(SceneFileTest, MaterialsTravelWithTheSceneInKeyOrder)
{
    const char* const text = "@Sub SRMerge = SRMerge\n@End\n";
    // Kept as text so the material read back can be compared with the one written.
    const std::string zed = MaterialResource::create("Zed", text)->toString();
    // A material with no text of its own; it is created after "Zed", yet it must be written before
    // it.
    MaterialResource::create("Red", nullptr);
    const std::string bytes = writeScene(*mScene);
    const std::vector<std::string> labels = corvane_test::blockLabels(bytes);
    ASSERT_GE(labels.size(), 6u);
    // Label 0 is the header; then come three materials (Default, Red, Zed) between the material
    // list and the object list.
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.begin() + 6),
              (Labels{"SMatList", "SMat", "SMat", "SMat", "SObjList"}));
    // `clear` drops the materials too, as the next assertion checks, so whatever is found
    // afterwards came from the file.
    mScene->clear();
    ASSERT_FALSE(Resource::get("Zed", MaterialResource::sType));
    ASSERT_TRUE(readScene(*mScene, bytes));
    std::vector<std::string> keys;
    SmartReference<SmartReferenceObject> cursor;
    const char* key = nullptr;
    // Walks the whole resource registry with a cursor and keeps the keys of materials only, in the
    // order the registry yields them.
    while (Resource* resource = Resource::iterate(cursor, &key)) {
        if (resource->getType() == MaterialResource::sType)
            keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Default", "Red", "Zed"}));
    const Resource* read = Resource::get("Zed", MaterialResource::sType);
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<const MaterialResource*>(read)->toString(), zed);
    // Writing again after the read must reproduce the original bytes, material order included.
    EXPECT_EQ(writeScene(*mScene), bytes);
}

TEST_F(SceneFileTest, HiddenObjectsReadBackHiddenWithTheirSubtrees)
{
    SceneObject* group = add("group");
    SceneObject* inner = add("inner", group);
    add("leaf", inner);
    // Only the group gets the stored flag; its descendants are hidden through it.
    group->setHidden(true, true);
    ASSERT_TRUE(readScene(*mScene, writeScene(*mScene)));
    for (const char* name : {"group", "inner", "leaf"}) {
        const SmartReference<SceneObject> object = mScene->findObjectByName(name);
        ASSERT_TRUE(object) << name;
        EXPECT_TRUE(object->mHidden) << name;
        // All three read back hidden, but only "group" stores `FLAG_HIDDEN`; "inner" and "leaf"
        // take their hidden state from their ancestor.
        EXPECT_EQ((object->mFlags & SceneObject::FLAG_HIDDEN) != 0, std::string(name) == "group") << name;
    }
}

TEST_F(SceneFileTest, SceneWithoutRootWritesOnlyTheFrameAndFailsToRead)
{
    mScene->clear();
    const std::string bytes = writeScene(*mScene);
    // With no root, only the header, the material list (no entries) and the object list are
    // written.
    EXPECT_EQ(corvane_test::blockLabels(bytes), (Labels{"SHeader", "SMatList", "SObjList"}));
    LogRecorder log;
    EXPECT_FALSE(readScene(*mScene, bytes));
    // A file without any object record is refused with `sNoObjects`, and the root stays null.
    EXPECT_TRUE(log.contains(sNoObjects));
    EXPECT_FALSE(mScene->mRoot);
}

TEST_F(SceneFileTest, FilesWithoutHeaderFail)
{
    LogRecorder log;
    // Empty input is refused at the header, and no tree is created.
    EXPECT_FALSE(readScene(*mScene, ""));
    EXPECT_TRUE(log.contains("cannot find scene file header (invalid file?)"));
    EXPECT_FALSE(mScene->mRoot);
}

TEST_F(SceneFileTest, DuplicatesDropIdAndBuiltInFlag)
{
    SceneObject* group = add("group");
    add("inner", group);
    // Runs once for a plain group with a child and once for the built-in main camera.
    for (SceneObject* original : {group, static_cast<SceneObject*>(mScene->mMainCamera)}) {
        // `FLAG_NO_UID` is set on every object only for the duration of the write and cleared
        // right after it, so the originals keep their flags for the comparison below.
        mScene->forAllObjects([](SceneObject* object) { object->mFlags |= SceneObject::FLAG_NO_UID; });
        MemoryWriteStream stream(256, 256);
        Serializer out(stream);
        ASSERT_TRUE(mScene->writeObject(out, original));
        mScene->forAllObjects([](SceneObject* object) { object->mFlags &= ~SceneObject::FLAG_NO_UID; });
        // The largest id before the read; each copy must draw a fresh id above it, so it cannot
        // collide with the original.
        const uint64_t largest = mScene->mLastID;
        corvane_test::ReadBack back(corvane_test::contents(stream));
        const SmartReference<SceneObject> copy = mScene->readObject(back.serializer, mScene->mRoot);
        ASSERT_TRUE(copy) << original->mName;
        EXPECT_EQ(copy->mParent, mScene->mRoot.get());
        EXPECT_EQ(copy->mName, original->mName);
        // The copy keeps every flag but `FLAG_BUILTIN`, so a duplicated camera is an ordinary
        // camera.
        EXPECT_EQ(copy->mFlags, original->mFlags & ~SceneObject::FLAG_BUILTIN) << original->mName;
        EXPECT_GT(copy->mUID, largest);
        EXPECT_EQ(copy->mChildren.size(), original->mChildren.size());
    }
    // The camera's copy was appended last under the root.
    EXPECT_EQ(mScene->mRoot->mChildren.back()->getType(), CameraSceneObject::sType);
    // Setting the same root again looks the built-ins up anew; the main camera must still be the
    // flagged original, under the root.
    mScene->setRoot(mScene->mRoot);
    EXPECT_EQ(mScene->mMainCamera->mName, "Main Camera");
    EXPECT_EQ(mScene->mMainCamera->mParent, mScene->mRoot.get());
    EXPECT_TRUE(mScene->mMainCamera->mFlags & SceneObject::FLAG_BUILTIN);
}

TEST_F(SceneFileTest, UnknownKindKeepsTheRecordsAfterItInPlace)
{
    add("before");
    // A kind the reader does not know, with a child record of a known kind beneath it.
    SceneObject* unknown = add("unknown", nullptr, fourCC("XYZW"));
    add("orphan", unknown);
    add("after");
    LogRecorder log;
    ASSERT_TRUE(readScene(*mScene, writeScene(*mScene)));
    EXPECT_TRUE(log.contains("unknown object type (XYZW) found! object will be skipped."));
    std::vector<std::string> names;
    for (const SmartReference<SceneObject>& child : mScene->mRoot->mChildren)
        names.push_back(child->mName);
    // "unknown" is skipped but its child "orphan" is read and takes the skipped object's place
    // under the root, before "after", so the records after it stay in their order.
    EXPECT_EQ(names, (std::vector<std::string>{"Sky", "Main Camera", "before", "orphan", "after"}));
}

TEST_F(SceneFileTest, TreesWithoutTheBuiltInsAreRefused)
{
    struct Case
    {
        const char* what;
        void (*change)(Scene&);
    };
    const Case cases[] = {
        {"no sky", [](Scene& s) { s.mRoot->removeChild(s.mSky); }},
        {"no main camera", [](Scene& s) { s.mMainCamera->mFlags &= ~SceneObject::FLAG_BUILTIN; }},
        {"no document",
         [](Scene& s) {
             // A plain group becomes the root and takes over sky and camera, so the tree has no
             // document at its top.
             SmartReference<SceneObject> group = new GroupSceneObject(&s);
             group->addChild(s.mSky);
             group->addChild(s.mMainCamera);
             s.setRoot(group);
         }},
    };
    for (const Case& c : cases) {
        // `reset` restores the default scene, so each case starts from all three built-ins.
        mScene->reset();
        c.change(*mScene);
        const std::string bytes = writeScene(*mScene);
        LogRecorder log;
        // Each tree is written as it stands; the reader must refuse it for lack of a built-in, not
        // the writer.
        EXPECT_FALSE(readScene(*mScene, bytes)) << c.what;
        EXPECT_TRUE(log.contains(sNoBuiltIns)) << c.what;
        // A refused file leaves the scene empty and the id counter at zero, not half-filled.
        EXPECT_FALSE(mScene->mRoot || mScene->mDocument || mScene->mSky || mScene->mMainCamera) << c.what;
        EXPECT_EQ(mScene->mLastID, 0u) << c.what;
    }
}

// A root, the sky, and the main camera with a chain of groups under it.
std::string chainFile(unsigned groups, uint32_t skyChildren = 0)
{
    // Builds the file by hand; `children(n)` gives the number of records that follow as children
    // of the record just written.
    RecordWriter file;
    // The root has exactly two children, the sky and the camera.
    file.sceneStart().children(2);
    file.sky("Sky", SceneObject::FLAG_BUILTIN).children(skyChildren);
    // The camera gets one child only when there is a chain to hang under it.
    file.camera("Main Camera", SceneObject::FLAG_BUILTIN).children(groups ? 1 : 0);
    for (unsigned i = 0; i < groups; ++i)
        file.object(GroupSceneObject::sType, "g", 0).children(i + 1 < groups ? 1 : 0);
    return file.bytes();
}

TEST_F(SceneFileTest, TreesDeeperThanTheLimitAreRefused)
{
    struct Case
    {
        unsigned groups;
        bool read;
    };
    // The camera is at depth 1, so 998 groups reach the last allowed level.
    const Case cases[] = {{998, true}, {999, false}, {50000, false}};
    for (const Case& c : cases) {
        LogRecorder log;
        // 50000 goes far past the limit and must be refused the same way, with the same message.
        EXPECT_EQ(readScene(*mScene, chainFile(c.groups)), c.read) << c.groups;
        EXPECT_EQ(log.contains(sTooDeep), !c.read) << c.groups;
        // The root exists only after a successful read.
        EXPECT_EQ(bool(mScene->mRoot), c.read) << c.groups;
    }
}

TEST_F(SceneFileTest, CountsLargerThanTheFileAreFilesCutShort)
{
    struct Case
    {
        const char* what;
        uint32_t materials;
        uint32_t rootChildren;
        uint32_t skyChildren;
    };
    const Case cases[] = {
        {"as written", 0, 2, 0},
        {"one child more", 0, 3, 0},
        {"every child count", 0, 0xffffffffu, 0xfffffffeu},
        // A material missing makes every later search fail, the object
        // list's included: refused at once rather than after four billion
        // searches.
        {"materials", 0xffffffffu, 2, 0},
        {"one material more", 2, 2, 0},
    };
    for (const Case& c : cases) {
        // A file written record by record, so each count can be set to a value the data does not
        // hold.
        RecordWriter file;
        file.header().materials(c.materials);
        // One "SMat" block at most is written, whatever the count says; the count 2 therefore
        // claims one material more than the file holds.
        if (c.materials != 0)
            file.fields("SMat", [](WriteBlock& block) {
                const std::string name = "Red";
                block.write(corvane_test::label("name"), &name, 1);
            });
        file.objectList();
        // The document record has a bare kind block.
        file.object(DocumentSceneObject::sType, "Scene", SceneObject::FLAG_BUILTIN).bare("DocSO");
        // The count 2 matches sky and camera; 3 claims a record past the end, and the huge counts
        // claim billions.
        file.children(c.rootChildren);
        file.sky("Sky", SceneObject::FLAG_BUILTIN).children(c.skyChildren);
        file.camera("Main Camera", SceneObject::FLAG_BUILTIN).children(0);
        const bool whole = std::string(c.what) == "as written";
        LogRecorder log;
        EXPECT_EQ(readScene(*mScene, file.bytes()), whole) << c.what;
        EXPECT_EQ(log.contains(sTruncated), !whole) << c.what;
        EXPECT_EQ(bool(mScene->mRoot), whole) << c.what;
        // "Red" is kept only when the whole file reads. In "one material more" its block was read,
        // yet the failed read must not leave it registered.
        EXPECT_EQ(bool(Resource::get("Red", MaterialResource::sType)), whole && c.materials != 0) << c.what;
    }
}

TEST_F(SceneFileTest, StoredFlagsAndIdsAreCheckedOnReading)
{
    struct Case
    {
        uint32_t flags;
        uint64_t id;
        uint32_t expectedFlags;
        bool idKept;
    };
    const Case cases[] = {
        {0x8000000au, 77, 0x0au, true},          // bit 31 is never stored
        {0, 0, 0, false},                         // no id: the one drawn at construction
        {0, uint64_t{1} << 63, 0, false},         // would let the counter wrap
        {0, UINT64_MAX, 0, false},
        {SceneObject::FLAG_HIDDEN, (uint64_t{1} << 63) - 1, SceneObject::FLAG_HIDDEN, true},
    };
    for (const Case& c : cases) {
        RecordWriter file;
        // Three children: sky, camera and the group under test.
        file.sceneStart().children(3);
        // Sky and camera carry the ids 2 and 3, so 3 is the least the counter can be after the
        // read.
        file.sky("Sky", SceneObject::FLAG_BUILTIN, 2).children(0);
        file.camera("Main Camera", SceneObject::FLAG_BUILTIN, 3).children(0);
        file.object(GroupSceneObject::sType, "g", c.flags, c.id).children(0);
        ASSERT_TRUE(readScene(*mScene, file.bytes())) << c.id;
        const SmartReference<SceneObject> group = mScene->findObjectByName("g");
        // Stored flags are masked on reading; in the first case 0x8000000a becomes 0x0a.
        EXPECT_EQ(group->mFlags, c.expectedFlags) << c.id;
        // A refused id is replaced by the one drawn when the object was constructed, so it differs
        // from the stored value.
        EXPECT_EQ(group->mUID == c.id, c.idKept) << c.id;
        // The counter ends at the largest id present; e.g. with id 77 it is 77, and with a refused
        // id it is the larger of the drawn id and 3.
        EXPECT_EQ(mScene->mLastID, std::max<uint64_t>(group->mUID, 3)) << c.id;
        // A next id of zero would mean the counter had wrapped.
        EXPECT_NE(mScene->generateID(), 0u);
    }
}

TEST_F(SceneFileTest, WriteReportsEveryShortWrite)
{
    add("group");
    const std::string full = writeScene(*mScene);
    // Every limit below the full size, in steps of 7 bytes starting from 0, must make `write`
    // report failure, whichever block is cut short.
    for (int64_t limit = 0; limit < static_cast<int64_t>(full.size()); limit += 7) {
        corvane_test::LimitedWriteStream stream(limit);
        Serializer out(stream);
        EXPECT_FALSE(mScene->write(out)) << limit;
    }
    // A limit of exactly the full size is enough for the write to succeed.
    corvane_test::LimitedWriteStream whole(static_cast<int64_t>(full.size()));
    Serializer out(whole);
    EXPECT_TRUE(mScene->write(out));
}

TEST_F(SceneFileTest, TruncatedFilesFailCleanly)
{
    add("group");
    add("inner", add("outer"));
    // A material, so the truncations also fall inside the material list.
    MaterialResource::create("Red", nullptr);
    const std::string full = writeScene(*mScene);
    std::vector<size_t> offsets;
    const std::vector<std::string> labels = corvane_test::blockLabels(full, &offsets);
    // Before the root's record is whole the file holds no object at all;
    // from there on it holds a part of the tree, which is never taken for
    // the whole.
    const size_t rootRecord = offsets[std::find(labels.begin(), labels.end(), "SObject") - labels.begin()];
    // Each prefix of the file, from empty to one byte short, is read in turn.
    for (size_t length = 0; length < full.size(); ++length) {
        LogRecorder log;
        EXPECT_FALSE(readScene(*mScene, full.substr(0, length))) << length;
        // Each refused prefix leaves the scene empty, with the counter at zero.
        EXPECT_FALSE(mScene->mRoot || mScene->mDocument || mScene->mSky || mScene->mMainCamera) << length;
        EXPECT_EQ(mScene->mLastID, 0u) << length;
        // Past the root record the failure must be reported as truncation; before it, some other
        // message must still be logged.
        if (length >= rootRecord)
            EXPECT_TRUE(log.contains(sTruncated)) << length;
        else
            EXPECT_FALSE(log.lines().empty()) << length;
    }
    // The full file still reads and writes back unchanged after all the failed attempts.
    ASSERT_TRUE(readScene(*mScene, full));
    EXPECT_EQ(writeScene(*mScene), full);
}

TEST_F(SceneFileTest, ACutShortDuplicateIsNotAttached)
{
    SceneObject* group = add("group");
    add("inner", group);
    MemoryWriteStream stream(256, 256);
    Serializer out(stream);
    // The group and its child are written as a single record on their own.
    ASSERT_TRUE(mScene->writeObject(out, group));
    const std::string bytes = corvane_test::contents(stream);
    const size_t children = mScene->mRoot->mChildren.size();
    // Reads all but the last byte of the record.
    corvane_test::ReadBack back(bytes, bytes.size() - 1);
    LogRecorder log;
    EXPECT_FALSE(mScene->readObject(back.serializer, mScene->mRoot));
    EXPECT_TRUE(log.contains(sTruncated));
    // The cut-short copy is not attached under the root, so the child count is unchanged.
    EXPECT_EQ(mScene->mRoot->mChildren.size(), children);
}

TEST_F(SceneFileTest, BrokenHeadersFailCleanly)
{
    const std::string full = writeScene(*mScene);
    // Offsets into the file: the first block header, its field header, and
    // the header of the object list.
    const size_t objectList = 16 + 16 + 4 + 16 + 16 + 4;
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        bool read;
    };
    const Case cases[] = {
        {"header label", 0, 0, false},
        {"header field count huge", 8, 0xffffffffu, false},
        {"header data size huge", 12, 0xffffffffu, false},
        {"header data size zero", 12, 0, false},
        {"version field offset past the data", 16 + 8, 0x7fffffffu, true},
        {"version field size huge", 16 + 12, 0xffffffffu, true},
        // A block asked for and missing ends every later search.
        {"material list label", 36, 0x41414141u, false},
        {"object list label", objectList, 0, false},
        {"object list field count", objectList + 8, 0x10000u, false},
        {"object list data size", objectList + 12, 0x7fffffffu, false},
    };
    for (const Case& c : cases) {
        std::string bytes = full;
        // Overwrites four bytes at the offset with the value in the machine's byte order.
        std::memcpy(&bytes[c.offset], &c.value, sizeof(c.value));
        // The two version-field cases still read, while every other damaged header is refused.
        EXPECT_EQ(readScene(*mScene, bytes), c.read) << c.what;
    }
}

TEST_F(SceneFileTest, StoredNumbersThatAreNotFiniteKeepTheirDefaultsAndAreLogged)
{
    // The scene's first light, as the file's first "LightSO" block holds it.
    const auto firstLight = [](Scene& scene) {
        Light* found = nullptr;
        scene.forAllObjects([&found](SceneObject* object) {
            if (!found && object->getType() == LightSceneObject::sType)
                found = static_cast<LightSceneObject*>(object)->mLight.get();
        });
        return found;
    };
    // With `edited` false only the lamp is added, giving a scene whose values are the defaults
    // that a spoiled field must fall back to.
    const auto build = [](Scene& scene, bool edited) {
        LightSceneObject* lamp = new LightSceneObject(&scene);
        scene.mRoot->addChild(lamp);
        if (!edited)
            return;
        lamp->mLight->mBrightness = 7.0f;
        lamp->mLight->mColor[1] = 0.5f;
        scene.mRoot->mLocalMatrix[13] = 2.0f;
        matrix placement;
        placement[14] = 5.0f;
        scene.mMainCamera->setWorldTransform(placement);
        scene.mMainCamera->setFieldOfView(30.0f);
        scene.mMainCamera->mDOF.mFocusDistance = 3.0f;
        scene.mMainCamera->mFocusPoint = vect(1.0f, 2.0f, 3.0f);
        scene.mDocument->mRenderOptions.mWireColor = vect(0.1f, 0.2f, 0.3f, 0.4f);
    };
    using Floats = std::vector<float>;
    // Copies `count` floats starting at `values`, so that fields of any width compare as vectors.
    const auto floats = [](const float* values, size_t count) { return Floats(values, values + count); };
    // One row per float field: the block holding it, its field label, and how to fetch its value
    // from a scene.
    const struct
    {
        const char* block;
        const char* field;
        std::function<Floats(Scene&)> value;
    } fields[] = {
        {"SObject", "xform", [&](Scene& s) { return floats(s.mRoot->mLocalMatrix.m, 16); }},
        {"CamSO", "camMat", [&](Scene& s) { return floats(s.mMainCamera->getWorldTransform().m, 16); }},
        {"CamSO", "camFOV", [&](Scene& s) { return floats(&s.mMainCamera->mView.mFieldOfView, 1); }},
        {"CamSO", "dofFdist", [&](Scene& s) { return floats(&s.mMainCamera->mDOF.mFocusDistance, 1); }},
        {"CamSO", "dofFpt", [&](Scene& s) { return floats(&s.mMainCamera->mFocusPoint.x, 4); }},
        {"DocSO", "wireCol", [&](Scene& s) { return floats(&s.mDocument->mRenderOptions.mWireColor.x, 4); }},
        {"LightSO", "bright", [&](Scene& s) { return floats(&firstLight(s)->mBrightness, 1); }},
        {"LightSO", "color", [&](Scene& s) { return floats(firstLight(s)->mColor, 3); }},
    };
    build(*mScene, true);
    const std::string good = writeScene(*mScene);
    const SmartReference<Scene> defaults = new Scene();
    build(*defaults, false);
    const float kInf = std::numeric_limits<float>::infinity();
    const corvane_test::TempFolder folder;
    for (const auto& row : fields) {
        // The edited value must differ from the default; otherwise a spoiled field that was
        // ignored could not be told from one that was read.
        ASSERT_NE(row.value(*mScene), row.value(*defaults)) << row.field;
        // NaN, positive and negative infinity are each tried.
        for (const float bad : {std::nanf(""), kInf, -kInf}) {
            Floats spoiled = row.value(*mScene);
            // Only the last float is spoiled, so the field's leading values are still finite.
            spoiled[spoiled.size() - 1] = bad;
            // One file per field and bad value, so each log line names its own path.
            const std::string path = folder.file(std::string(row.field) + std::to_string(bad) + ".cvscene");
            // The field's data is replaced by the spoiled floats; four bytes per float.
            corvane_test::writeWholeFile(path, corvane_test::withField(good, Serializer::makeLabel(row.block),
                                                                       Serializer::makeLabel(row.field),
                                                                       spoiled.data(), spoiled.size() * 4));
            const SmartReference<Scene> back = new Scene();
            LogRecorder log;
            // Read through a file on disk, because the expected log line includes the path.
            FileStream file(path.c_str(), FileStream::OPEN_MODE_READ);
            Serializer in(file);
            ASSERT_TRUE(back->read(in)) << row.field;
            // The whole field keeps its default, not only the spoiled element.
            EXPECT_EQ(row.value(*back), row.value(*defaults)) << row.field << " " << bad;
            EXPECT_TRUE(log.contains("ignoring field '" + std::string(row.field) + "' of block '" + row.block +
                                     "' in " + path + ": not a finite number"))
                << row.field << " " << bad;
        }
    }
}

TEST_F(SceneFileTest, WhatAReadLeavesOutIsNamedWhileTheRestReads)
{
    const corvane_test::TempFolder folder;
    // Saved so the end of the test can set it back.
    const std::string project = FileSystem::getProjectDirectory();
    corvane_test::addLosableParts(*mScene, folder.path());
    // A material that is not used by any object, for the row that renames it to clash with
    // "Paint".
    MaterialResource::create("Stain", nullptr);
    const std::string whole = writeScene(*mScene);
    // Each damage keeps the file's size, as a disk's or a copy's does.
    const struct {
        const char* label;
        std::string from, to, after;
        Labels named;
    } rows[] = {
        {"an index beyond the mesh's vertices", std::string("\x02\0\0\0", 4), std::string("\x09\0\0\0", 4), "IndDat",
         {"the mesh of \"Duck\""}},
        {"a material's value", "Gloss =", "Glxss =", "Paint", {"part of the material \"Paint\""}},
        {"a material's texture", "wall.tga", "wxll.tga", "", {"part of the material \"Paint\""}},
        {"a material's block header", "@Sub SRAlbedo", "@Sxb SRAlbedo", "Paint", {"part of the material \"Paint\""}},
        {"a material named twice", "Stain", "Paint", "", {"a second material \"Paint\""}},
        // "Default", first in the file, ends with its merge block; the next
        // "name" is the label in the block of "Paint".
        {"a material without its name", "name", "namx", "SRMerge",
         {"a material without its name", "the material of \"Duck\""}},
        {"the name of a mesh's material", "Paint", "Pxint", "matName", {"the material of \"Duck\""}},
        {"the sky's file", "Garage", "Garxge", "", {"the sky \"data/sky/Garxge.cvsky\""}},
        {"a light's gel", "gel.tga", "gxl.tga", "", {"the gel of \"Lamp\""}},
        {"a camera's aperture", "Circle.dds", "Circxe.dds", "", {"the aperture of \"Main Camera\""}},
        {"an object's kind", "OHSM", "OHSX", "", {"an object of unknown type \"XSHO\""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        LogRecorder log;
        // Every damaged file must still read; the damage only leaves parts out.
        ASSERT_TRUE(readScene(*mScene, corvane_test::damaged(whole, row.from, row.to, row.after)));
        // The parts left out are named in the order the reader met them, and the count agrees with
        // the names.
        EXPECT_EQ(mScene->getPartsLeftOut().named(), row.named);
        EXPECT_EQ(mScene->getPartsLeftOut().count(), row.named.size());
        // The summary uses the plural after any number but one: "1 part", and "2 parts" for the
        // material without its name.
        EXPECT_TRUE(log.contains("scene file read in part: " + std::to_string(row.named.size()) + " part" +
                                 (row.named.size() == 1 ? "" : "s") + " left out"));
        // The lamp still reads whatever else was left out.
        EXPECT_TRUE(mScene->findObjectByName("Lamp")) << "the rest reads";
    }
    LogRecorder log;
    // The undamaged file leaves nothing out and logs no summary.
    ASSERT_TRUE(readScene(*mScene, whole));
    EXPECT_TRUE(mScene->getPartsLeftOut().empty());
    EXPECT_FALSE(log.contains("read in part"));
    FileSystem::setProjectDirectory(project.c_str());
}

// A block the program does not know, wherever a later version or a damaged
// file puts it, is a part left out: the document written from the read
// lacks it. What is left of a record already named (an object of unknown
// kind, a mesh that did not read) is not named again.
TEST_F(SceneFileTest, ABlockOfUnknownLabelIsAPartLeftOut)
{
    const corvane_test::TempFolder folder;
    const std::string project = FileSystem::getProjectDirectory();
    corvane_test::addLosableParts(*mScene, folder.path());
    const std::string whole = writeScene(*mScene);
    // The name the reader gives an inserted block labelled "Bogus".
    const std::string bogus = "a block of unknown label \"Bogus\"";
    // A file whose mesh fails to read, and one whose object kind is unknown, used in the last two
    // rows.
    const std::string lostMesh =
        corvane_test::damaged(whole, std::string("\x02\0\0\0", 4), std::string("\x09\0\0\0", 4), "IndDat");
    const std::string unknownKind = corvane_test::damaged(whole, "OHSM", "OHSX");
    // Each row inserts one unknown block before the given occurrence of a label, or at the end for
    // an empty label. Inside a record that is already named, only that record is listed.
    const struct {
        const char* where;
        std::string bytes;
        Labels named;
    } rows[] = {
        {"before the object list", corvane_test::withBlockBefore(whole, "SObjList", 0, "Bogus"), {bogus}},
        {"first of all", corvane_test::withBlockBefore(whole, "SHeader", 0, "Bogus"), {bogus}},
        {"between materials", corvane_test::withBlockBefore(whole, "SMat", 1, "Bogus"), {bogus}},
        {"inside a record", corvane_test::withBlockBefore(whole, "SObject", 2, "Bogus"), {bogus}},
        {"before a record's children", corvane_test::withBlockBefore(whole, "SChilds", 3, "Bogus"), {bogus}},
        {"between records", corvane_test::withBlockBefore(whole, "SObjHdr", 4, "Bogus"), {bogus}},
        {"after the last record", corvane_test::withBlockBefore(whole, "", 0, "Bogus"), {bogus}},
        {"a label of controls", corvane_test::withBlockBefore(whole, "SObjList", 0, "\x01\x1b[2J"),
         {"a block of unknown label \"??[2J\""}},
        {"a known label out of its place", corvane_test::withBlockBefore(whole, "SObjList", 0, "SObject"),
         {"a block of unknown label \"SObject\""}},
        {"in a mesh that did not read", corvane_test::withBlockBefore(lostMesh, "SChilds", 3, "Bogus"),
         {"the mesh of \"Duck\""}},
        {"in an object of unknown kind", corvane_test::withBlockBefore(unknownKind, "SChilds", 3, "Bogus"),
         {"an object of unknown type \"XSHO\""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        LogRecorder log;
        ASSERT_TRUE(readScene(*mScene, row.bytes));
        // Exactly one part is named and counted per row.
        EXPECT_EQ(mScene->getPartsLeftOut().named(), row.named);
        EXPECT_EQ(mScene->getPartsLeftOut().count(), row.named.size());
        // Each row logs a summary of one part.
        EXPECT_TRUE(log.contains("scene file read in part: 1 part left out"));
        EXPECT_TRUE(mScene->findObjectByName("Lamp")) << "the rest reads";
        // Written again, the scene has lost the block for good.
        ASSERT_TRUE(readScene(*mScene, writeScene(*mScene)));
        EXPECT_TRUE(mScene->getPartsLeftOut().empty());
    }
    // Eight of them: the first few named, every one counted.
    std::string eight = whole;
    for (int i = 0; i < 8; ++i)
        eight = corvane_test::withBlockBefore(eight, "SObjHdr", size_t(i % 4), "Bogus" + std::to_string(i));
    ASSERT_TRUE(readScene(*mScene, eight));
    // Every block is counted.
    EXPECT_EQ(mScene->getPartsLeftOut().count(), 8u);
    // Only the first `sNamedLimit` are named, which is fewer than eight.
    EXPECT_EQ(mScene->getPartsLeftOut().named().size(), PartsLeftOut::sNamedLimit);
    // Sets back the project directory saved at the start.
    FileSystem::setProjectDirectory(project.c_str());
}

} // namespace
} // namespace vesk
