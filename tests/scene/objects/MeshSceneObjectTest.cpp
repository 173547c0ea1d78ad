/*
 * Exercises MeshSceneObject against a live GL scene: how its renderable joins and leaves the
 * scene's mRenderables list as the mesh and hiding change, what happens when a mesh buffer cannot
 * be made, its bounds and ray hits, and how meshes, materials and tangent methods travel through
 * scene files, undo states and copies. The MeshSceneObjectGL fixture adds objects under a parent
 * and checks registration by pointer. Each test then acts and inspects mMeshBuffer, material keys
 * and lines caught by LogRecorder. DriverRefusal makes the device refuse a bind with a chosen
 * error, and readScene/writeScene round-trip the bytes.
 */
#include <gtest/gtest.h>

#include "corvane/scene/objects/MeshSceneObject.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/gui/ListBox.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "scene/MeshFixtures.h"
#include "scene/PanelFixtures.h"
#include "scene/SceneFixtures.h"
#include "support/AddressSpaceLimit.h"
#include "support/DriverRefusal.h"
#include "support/InstalledAddressSpace.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::channelOf;
using corvane_test::LogRecorder;
using corvane_test::makeMesh;
using corvane_test::readScene;
using corvane_test::writeScene;

// Log line expected whenever a buffer cannot be made for a set mesh or a tangent change; reads of
// a file log a longer line with a count instead.
const char* const sNoBuffer = "could not create MeshBuffer!";

// Two triangles of the square x, y in [0, 1] at z = 2, facing +z.
SmartReference<Mesh> squareMesh()
{
    // Vertices (0,0,2), (1,0,2), (1,1,2), (0,1,2); triangles (0,1,2) and (0,2,3); the wireframe
    // pairs are the four edges 0-1, 1-2, 2-3, 3-0. The texture u runs with x and v with y. Each
    // call builds a new mesh.
    return makeMesh(4, {0, 1, 2, 0, 2, 3},
                    {{Mesh::ATTRIB_POSITION, 3, {0, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1, 2}},
                     {Mesh::ATTRIB_NORMAL, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
                     {Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 1, 1, 0, 1}}},
                    {0, 1, 1, 2, 2, 3, 3, 0});
}

// Fixture whose helpers create mesh objects in the fixture's scene and ask whether their
// renderable is drawn.
class MeshSceneObjectGL : public corvane_test::SceneGLTest
{
protected:
    // The object is handed to the tree by addChild, so the returned raw pointer stays valid only
    // while it stays in the tree. With no parent it goes under the scene root.
    MeshSceneObject* addMesh(const char* name, SceneObject* parent = nullptr)
    {
        MeshSceneObject* object = new MeshSceneObject(mScene.get());
        object->mName = name;
        (parent ? parent : mScene->mRoot.get())->addChild(object);
        return object;
    }
    // Registration means the object's renderable pointer appears in the scene's mRenderables list.
    bool registered(const MeshSceneObject* object) const
    {
        const auto& list = mScene->mRenderables;
        return std::find(list.begin(), list.end(), object->getRenderable()) != list.end();
    }
};

TEST_F(MeshSceneObjectGL, RegistrationFollowsHidingAndTheMesh)
{
    MeshSceneObject* object = addMesh("square");
    EXPECT_FALSE(registered(object));
    // A null material reference gives the "Default" material, and the last argument lands in the
    // renderable as its tangent method.
    object->setMesh(squareMesh(), SmartReference<MaterialResource>(), 2);
    EXPECT_TRUE(registered(object));
    EXPECT_EQ(object->mRenderable.mTangentMethod, 2);
    EXPECT_EQ(Resource::findKey(object->getMaterial().get()), std::string("Default"));
    object->setHidden(true, true);
    EXPECT_FALSE(registered(object));
    // A hidden object given a mesh stays out until it is shown.
    object->setMesh(squareMesh(), SmartReference<MaterialResource>(), 0);
    EXPECT_FALSE(registered(object));
    object->setHidden(false, true);
    EXPECT_TRUE(registered(object));
    // Showing again after the hidden setMesh adds the renderable once, not twice.
    EXPECT_EQ(mScene->mRenderables.size(), 1u);
    // Without a mesh, nothing to draw: no buffer, no material.
    object->setMesh(SmartReference<Mesh>(), SmartReference<MaterialResource>(), 0);
    EXPECT_FALSE(registered(object));
    EXPECT_FALSE(object->getMaterial());
    EXPECT_FALSE(object->mRenderable.mMeshBuffer);
    // A hide-and-show cycle with no mesh must not bring the renderable back.
    object->setHidden(true, true);
    object->setHidden(false, true);
    EXPECT_FALSE(registered(object));

    // The object unregisters as it goes.
    MeshSceneObject* other = addMesh("other");
    other->setMesh(squareMesh(), SmartReference<MaterialResource>(), 0);
    EXPECT_TRUE(registered(other));
    // Removing the child from the root takes its renderable out, leaving the list empty.
    mScene->mRoot->removeChild(other);
    EXPECT_TRUE(mScene->mRenderables.empty());
}

TEST_F(MeshSceneObjectGL, MeshesWithoutEitherIndexListGetNoBuffer)
{
    // One mesh lacks the wireframe list and the other has an empty triangle list; both carry a
    // single three-component channel 0.
    const struct {
        const char* name;
        SmartReference<Mesh> mesh;
    } cases[] = {
        {"no wireframe", makeMesh(3, {0, 1, 2}, {{0, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}})},
        {"no triangles", makeMesh(3, {}, {{0, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}}, {0, 1})},
    };
    for (const auto& c : cases) {
        MeshSceneObject* object = addMesh(c.name);
        // A recorder per case, so a line from one case cannot satisfy the next.
        LogRecorder log;
        object->setMesh(c.mesh, SmartReference<MaterialResource>(), 0);
        EXPECT_TRUE(log.contains(sNoBuffer)) << c.name;
        EXPECT_EQ(object->mMesh, c.mesh) << c.name;
        // Even without a buffer the object holds the mesh and a material.
        EXPECT_TRUE(object->getMaterial()) << c.name;
        EXPECT_FALSE(registered(object)) << c.name;
    }
}

// Whatever keeps a mesh's buffer from being made, the object keeps its
// material, and a save writes the object with it.
TEST_F(MeshSceneObjectGL, AnObjectWithoutBufferKeepsItsMaterialInTheSavedScene)
{
    using corvane_test::DriverRefusal;
    // Albedo alone asks for no pass: no program is built.
    const char* const unbuilt = "@Sub SRAlbedo = SRAlbedoMap\n@End\n";
    // Five ways to miss a buffer: two device errors on the first bind, a material whose program is
    // never built, and the two missing index lists.
    const struct {
        const char* name;
        SmartReference<Mesh> mesh;
        const char* materialText; // null: the default material's
        unsigned deviceError;     // 0: the device makes what it is asked for
    } cases[] = {
        {"no memory", squareMesh(), nullptr, GL_OUT_OF_MEMORY},
        {"refused by the device", squareMesh(), nullptr, GL_INVALID_OPERATION},
        {"no built program", squareMesh(), unbuilt, 0},
        {"no triangles", makeMesh(3, {}, {{0, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}}, {0, 1}), nullptr, 0},
        {"no wireframe", makeMesh(3, {0, 1, 2}, {{0, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}}), nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene starts with an empty material cache.
        const SmartReference<Scene> scene = new Scene();
        const SmartReference<MaterialResource> material = MaterialResource::create("Kept", c.materialText);
        // Guards the case table: only the albedo-only text may leave the material without an input
        // signature.
        ASSERT_EQ(material->getInputSignature() == nullptr, c.materialText == unbuilt);
        MeshSceneObject* object = new MeshSceneObject(scene.get());
        object->mName = "object";
        scene->mRoot->addChild(object);
        LogRecorder log;
        {
            // The refusal lives only inside this block, so the later write and read meet a device
            // that works.
            std::unique_ptr<DriverRefusal> refusal;
            if (c.deviceError)
                refusal = std::make_unique<DriverRefusal>(DriverRefusal::STEP_BIND, 0, c.deviceError);
            // Every case, device error or not, makes setMesh report some failure.
            EXPECT_NE(object->setMesh(c.mesh, material, 0), cpr::CREATE_FAILURE_NONE);
        }
        EXPECT_TRUE(log.contains(sNoBuffer));
        EXPECT_FALSE(object->mRenderable.mMeshBuffer);
        EXPECT_EQ(object->getMaterial(), material);
        // The scene is read back under RULE_KEEP_MESHES, so a buffer refused again while reading
        // cannot stop the read, and the object's saved material name can be checked.
        const std::string bytes = writeScene(*scene);
        const SmartReference<Scene> saved = new Scene();
        ASSERT_TRUE(readScene(*saved, bytes, RefusedBuffers::RULE_KEEP_MESHES));
        const auto* read = static_cast<MeshSceneObject*>(saved->findObjectByName("object").get());
        ASSERT_TRUE(read);
        // findKey may give null; the fallback text makes a failed check say so.
        const char* const key = Resource::findKey(read->getMaterial().get());
        EXPECT_STREQ(key ? key : "no material", "Kept");
        // Nothing may leave a GL error pending after a refusal.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// The parent here is a mesh object without a mesh, used only as a transform node.
TEST_F(MeshSceneObjectGL, BoundsFollowTheTransform)
{
    SceneObject* group = addMesh("parent");
    MeshSceneObject* object = addMesh("child", group);
    // Indices 12 and 13 of the local matrix hold the x and y translation, as the expected bounds
    // show.
    object->mLocalMatrix[13] = 5.0f;
    object->setMesh(squareMesh(), SmartReference<MaterialResource>(), 0);
    const AxisBounds& local = object->mRenderable.mLocalBounds;
    EXPECT_EQ(std::vector<float>(local.min, local.min + 3), (std::vector<float>{0, 0, 2}));
    EXPECT_EQ(std::vector<float>(local.max, local.max + 3), (std::vector<float>{1, 1, 2}));
    const AxisBounds* world = object->getBounds();
    // World min is local min (0,0,2) moved by the child's y of 5: (0,5,2).
    EXPECT_EQ(std::vector<float>(world->min, world->min + 3), (std::vector<float>{0, 5, 2}));
    group->mLocalMatrix[12] = 20.0f;
    // Moving the parent by x = 20 and propagating gives world max (1+20, 1+5, 2) = (21,6,2). The
    // same bounds pointer is read again, so getBounds hands out storage that is updated in place.
    group->checkChildTransforms();
    EXPECT_EQ(std::vector<float>(world->max, world->max + 3), (std::vector<float>{21, 6, 2}));
    EXPECT_EQ(object->mRenderable.mWorldMatrix[12], 20.0f);
}

TEST_F(MeshSceneObjectGL, SetMaterialReplacesOnlyTheMaterial)
{
    MeshSceneObject* object = addMesh("square");
    object->setMesh(squareMesh(), SmartReference<MaterialResource>(), 0);
    const SmartReference<MeshBuffer> buffer = object->mRenderable.mMeshBuffer;
    const SmartReference<MaterialResource> red = MaterialResource::create("Red", nullptr);
    // The buffer pointer is kept before this call so the test can show the mesh buffer survives a
    // material change.
    object->setMaterial(red);
    EXPECT_EQ(object->getMaterial(), red);
    EXPECT_EQ(object->mRenderable.mMeshBuffer, buffer);
    EXPECT_TRUE(registered(object));
}

TEST_F(MeshSceneObjectGL, RaysHitFrontFacesAtTheirDistance)
{
    MeshSceneObject* object = addMesh("square");
    object->setMesh(squareMesh(), SmartReference<MaterialResource>(), 0);
    // Each direction has length 1, so the returned distance equals the ray parameter.
    const struct {
        const char* name;
        vect origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {"from the front", vect(0.25f, 0.5f, 7, 1), vect(0, 0, -1, 0), true, 5},
        {"slanted", vect(0.5f, 0.5f, 5, 1), vect(0, 0.6f, -0.8f, 0), false, 0},
        {"slanted, inside", vect(0.5f, 0.1f, 2.8f, 1), vect(0, 0.6f, -0.8f, 0), true, 1},
        {"from behind", vect(0.5f, 0.5f, -3, 1), vect(0, 0, 1, 0), false, 0},
        {"beside", vect(1.5f, 0.5f, 7, 1), vect(0, 0, -1, 0), false, 0},
        {"pointing away", vect(0.5f, 0.5f, 7, 1), vect(0, 0, 1, 0), false, 0},
    };
    for (const auto& c : cases) {
        // Reset per case so a miss cannot pass on an earlier hit's distance.
        float distance = 0;
        EXPECT_EQ(object->rayIntersect(c.origin, c.direction, distance, false), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f) << c.name;
        }
    }
    // Through the scene: the world ray finds the object.
    object->mLocalMatrix[12] = 3.0f;
    object->checkChildTransforms();
    // The distance goes in as 100 and comes back as the hit's 7: from z = 9 down to z = 2.
    float distance = 100;
    EXPECT_EQ(mScene->mRoot->select(vect(3.5f, 0.5f, 9, 1), vect(0, 0, -1, 0), distance, false).get(), object);
    EXPECT_FLOAT_EQ(distance, 7);
    // An object with no mesh never reports a hit.
    EXPECT_FALSE(addMesh("empty")->rayIntersect(vect(0.5f, 0.5f, 7, 1), vect(0, 0, -1, 0), distance, false));
}

TEST_F(MeshSceneObjectGL, SceneFilesCarryMeshesAndMaterialNames)
{
    MaterialResource::create("Red", nullptr);
    MeshSceneObject* square = addMesh("square");
    // Tangent method -1 and both render flags off are stored so the read can show they survive.
    square->setMesh(squareMesh(), static_cast<MaterialResource*>(Resource::get("Red")), -1);
    square->mRenderable.mCullBackFaces = false;
    square->mRenderable.mCastShadows = false;
    MeshSceneObject* hidden = addMesh("hidden");
    hidden->setMesh(squareMesh(), SmartReference<MaterialResource>(), 3);
    hidden->setHidden(true, true);
    // An object with no mesh is written too, and reads back without one.
    addMesh("empty");
    const std::string bytes = writeScene(*mScene);
    const std::vector<std::string> labels = corvane_test::blockLabels(bytes);
    // Only the two objects with meshes write a mesh description; their three channels each give 2
    // × 3 = 6 attribute data blocks.
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Desc"), 2);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "AttrDat"), 6);

    const SmartReference<Scene> other = new Scene();
    ASSERT_TRUE(readScene(*other, bytes));
    // Writing the read scene gives the same bytes, so the read loses nothing the write puts out.
    EXPECT_EQ(writeScene(*other), bytes);
    auto* readSquare = static_cast<MeshSceneObject*>(other->findObjectByName("square").get());
    auto* readHidden = static_cast<MeshSceneObject*>(other->findObjectByName("hidden").get());
    auto* readEmpty = static_cast<MeshSceneObject*>(other->findObjectByName("empty").get());
    ASSERT_TRUE(readSquare && readHidden && readEmpty);
    EXPECT_EQ(Resource::findKey(readSquare->getMaterial().get()), std::string("Red"));
    EXPECT_EQ(readSquare->mRenderable.mTangentMethod, -1);
    EXPECT_FALSE(readSquare->mRenderable.mCullBackFaces);
    EXPECT_FALSE(readSquare->mRenderable.mCastShadows);
    EXPECT_EQ(channelOf(readSquare->mMesh, Mesh::ATTRIB_TEXCOORD0), channelOf(squareMesh(), Mesh::ATTRIB_TEXCOORD0));
    EXPECT_EQ(readHidden->mRenderable.mTangentMethod, 3);
    EXPECT_FALSE(readEmpty->mMesh);
    // Of the three read objects only the square is drawn: the hidden one stays hidden and the
    // empty one has no mesh.
    EXPECT_EQ(other->mRenderables, (std::vector<const MeshRenderable*>{readSquare->getRenderable()}));
    // A name the file's material list does not bring gives the default.
    std::string renamed = bytes;
    // The first "Red" after the material name tag becomes "Rex", of equal length, so every other
    // byte offset in the file stays put.
    renamed.replace(renamed.find("Red", renamed.find("matName")), 3, "Rex");
    ASSERT_TRUE(readScene(*other, renamed));
    readSquare = static_cast<MeshSceneObject*>(other->findObjectByName("square").get());
    EXPECT_EQ(Resource::findKey(readSquare->getMaterial().get()), std::string("Default"));
}

// A file's tangent method is one of the four or the file's own frame; any
// other number reads as the default method, with a line naming the object
// and the number, and the object keeps its mesh.
TEST_F(MeshSceneObjectGL, ATangentMethodOutsideTheListReadsAsTheDefault)
{
    MeshSceneObject* object = addMesh("square");
    // The object gets a mesh once; each case below only rewrites the tangent number before
    // writing.
    object->setMesh(squareMesh(), nullptr, 0);
    const struct
    {
        int32_t stored;
        int32_t read;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {99, 0}, {-2, 0}, {INT32_MAX, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        // Written straight into the renderable, bypassing setMesh, so the file can carry numbers
        // no caller would pass.
        object->mRenderable.mTangentMethod = c.stored;
        const std::string bytes = writeScene(*mScene);
        const SmartReference<Scene> other = new Scene();
        LogRecorder log;
        ASSERT_TRUE(readScene(*other, bytes)) << c.stored;
        const auto* read = static_cast<MeshSceneObject*>(other->findObjectByName("square").get());
        ASSERT_TRUE(read) << c.stored;
        EXPECT_EQ(read->mRenderable.mTangentMethod, c.read) << c.stored;
        // The mesh and its buffer stay even when the number is replaced.
        EXPECT_TRUE(read->mMesh && read->mRenderable.mMeshBuffer) << c.stored;
        const std::string line = "mesh object \"square\" names tangent method " + std::to_string(c.stored) +
                                 ", which does not exist: it reads as \"Veskarin\"";
        // The log line appears exactly when the read value differs from the stored one.
        EXPECT_EQ(log.contains(line.c_str()), c.read != c.stored) << c.stored;
    }
}

TEST_F(MeshSceneObjectGL, RefusedMeshesLeaveTheObjectEmptyAndTheSceneReading)
{
    SmartReference<Mesh> broken = squareMesh();
    addMesh("broken")->setMesh(broken, SmartReference<MaterialResource>(), 0);
    addMesh("after");
    std::string bytes = writeScene(*mScene);
    // The last triangle index (3) becomes 4: beyond the four vertices.
    const size_t indices = bytes.find("IndDat") + 16 - 8;
    bytes[indices + 5 * 4] = 4;
    LogRecorder log;
    // The read replaces the scene's content and still succeeds despite the refused mesh.
    ASSERT_TRUE(readScene(*mScene, bytes));
    EXPECT_TRUE(log.contains("mesh index list names a vertex beyond the vertex count, mesh refused"));
    EXPECT_FALSE(static_cast<MeshSceneObject*>(mScene->findObjectByName("broken").get())->mMesh);
    // The object after the refused one is still read.
    EXPECT_TRUE(mScene->findObjectByName("after"));
    EXPECT_TRUE(mScene->mRenderables.empty());
}

// Wherever a buffer is made (a mesh set, an undo step read, the tangent
// space changed), one that the device refuses, for memory or not, leaves
// the object with its mesh but without buffer, logged, and throws nothing;
// setMesh says whether memory ran out.
TEST_F(MeshSceneObjectGL, ABufferTheDeviceRefusesLeavesTheObjectWithoutOne)
{
    using corvane_test::DriverRefusal;
    addMesh("square")->setMesh(squareMesh(), nullptr, 0);
    const std::string bytes = writeScene(*mScene);
    MeshSceneObject* object = nullptr;
    cpr::CreateFailure failure = cpr::CREATE_FAILURE_NONE;
    // Every read replaces the tree, so the object pointer has to be looked up again after it.
    const auto findSquare = [&] { object = static_cast<MeshSceneObject*>(mScene->findObjectByName("square").get()); };
    const std::function<void()> set = [&] { failure = object->setMesh(squareMesh(), nullptr, 0); };
    const std::function<void()> read = [&] {
        ASSERT_TRUE(readScene(*mScene, bytes, RefusedBuffers::RULE_KEEP_MESHES));
        findSquare();
    };
    const std::function<void()> tangents = [&] { MeshSceneObject::onChangeTangentSpace(nullptr, object); };
    const struct {
        const char* name;
        // Held by reference: the named std::function objects above outlive the table.
        const std::function<void()>& action;
        unsigned error;
        cpr::CreateFailure failure;
        const char* line;
    } cases[] = {
        {"set, no memory", set, GL_OUT_OF_MEMORY, cpr::CREATE_FAILURE_OUT_OF_MEMORY, sNoBuffer},
        {"set, refused", set, GL_INVALID_OPERATION, cpr::CREATE_FAILURE_REFUSED, sNoBuffer},
        {"read, no memory", read, GL_OUT_OF_MEMORY, cpr::CREATE_FAILURE_NONE,
         "could not create MeshBuffer for 1 mesh object, out of memory"},
        {"read, refused", read, GL_INVALID_OPERATION, cpr::CREATE_FAILURE_NONE,
         "could not create MeshBuffer for 1 mesh object"},
        {"tangents, no memory", tangents, GL_OUT_OF_MEMORY, cpr::CREATE_FAILURE_NONE, sNoBuffer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean read, so the object begins with a buffer.
        ASSERT_TRUE(readScene(*mScene, bytes));
        findSquare();
        ASSERT_TRUE(object->mRenderable.mMeshBuffer);
        // A method other than the stored 0, so the tangent action has a new frame to build; set
        // passes 0 and read brings the file's 0.
        object->mRenderable.mTangentMethod = TangentGenerator::TANGENT_METHOD_MAYA;
        failure = cpr::CREATE_FAILURE_NONE;
        LogRecorder log;
        {
            // The first bind is refused with the case's error, for this block only.
            DriverRefusal refusal(DriverRefusal::STEP_BIND, 0, c.error);
            EXPECT_NO_THROW(c.action());
        }
        // Only set writes failure, giving OUT_OF_MEMORY or REFUSED; read and tangents leave NONE.
        EXPECT_EQ(failure, c.failure);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_TRUE(object->mMesh);
        EXPECT_FALSE(object->mRenderable.mMeshBuffer);
        EXPECT_FALSE(registered(object));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// A scene file stops at the first buffer the device refuses for memory and
// does not read; an undo state reads on, its later objects keeping their
// meshes without asking the device again. A refusal of another kind is
// passed over under either rule. However many, the read logs them in one
// line with their count.
TEST_F(MeshSceneObjectGL, BuffersRefusedAsAFileOrUndoStateIsReadAreLoggedOnceAndMemoryStopsAFile)
{
    using corvane_test::DriverRefusal;
    // Six objects share one material, so a read that keeps materials can be counted against it.
    constexpr unsigned sMeshes = 6;
    const SmartReference<MaterialResource> red = MaterialResource::create("Red", nullptr);
    for (unsigned i = 0; i < sMeshes; ++i)
        addMesh(("square" + std::to_string(i)).c_str())->setMesh(squareMesh(), red, 0);
    const std::string bytes = writeScene(*mScene);
    const RefusedBuffers::Rule fail = RefusedBuffers::RULE_FAIL, keep = RefusedBuffers::RULE_KEEP_MESHES;
    const struct {
        RefusedBuffers::Rule rule;
        unsigned buffered; // meshes whose buffers the device makes before it refuses
        unsigned error;
        bool read;
        unsigned asked; // refusals the device was asked for
        const char* line;
    } rows[] = {
        {fail, 0, GL_OUT_OF_MEMORY, false, 1, "could not create MeshBuffer for 1 mesh object, out of memory"},
        {fail, 4, GL_OUT_OF_MEMORY, false, 1, "could not create MeshBuffer for 1 mesh object, out of memory"},
        {keep, 0, GL_OUT_OF_MEMORY, true, 1, "could not create MeshBuffer for 6 mesh objects, out of memory"},
        {keep, 4, GL_OUT_OF_MEMORY, true, 1, "could not create MeshBuffer for 2 mesh objects, out of memory"},
        {fail, 1, GL_INVALID_OPERATION, true, 5, "could not create MeshBuffer for 5 mesh objects"},
        {keep, 5, GL_INVALID_OPERATION, true, 1, "could not create MeshBuffer for 1 mesh object"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "rule " << int(row.rule) << ", buffered " << row.buffered << ", error "
                                        << row.error);
        LogRecorder log;
        bool read = false, memoryRanOut = false;
        unsigned asked = 0;
        {
            // Each mesh buffer binds a new index buffer, then a new vertex buffer.
            DriverRefusal refusal(DriverRefusal::STEP_BIND, 2 * row.buffered, row.error);
            EXPECT_NO_THROW(read = readScene(*mScene, bytes, row.rule, &memoryRanOut));
            // Read inside the block, while the refusal still exists to report its count.
            asked = refusal.refusals();
        }
        EXPECT_EQ(read, row.read);
        // memoryRanOut is set exactly when the read gave up.
        EXPECT_EQ(memoryRanOut, !row.read);
        EXPECT_EQ(asked, row.asked);
        // However many refusals, exactly one line mentions MeshBuffer.
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                                [](const std::string& line) { return line.find("MeshBuffer") != std::string::npos; }),
                  1);
        EXPECT_TRUE(log.contains(row.line));
        // A read that gives up leaves no root and no renderables; the object counts are skipped.
        if (!read) {
            EXPECT_TRUE(log.contains("cannot read scene file, out of memory"));
            EXPECT_FALSE(mScene->mRoot);
            EXPECT_TRUE(mScene->mRenderables.empty());
            continue;
        }
        unsigned meshes = 0, buffers = 0, red = 0;
        mScene->forObjects<MeshSceneObject>([&](MeshSceneObject* object) {
            meshes += object->mMesh ? 1 : 0;
            buffers += registered(object) ? 1 : 0;
            const char* key = Resource::findKey(object->getMaterial().get());
            red += key && std::string(key) == "Red" ? 1 : 0;
        });
        EXPECT_EQ(meshes, sMeshes) << "every mesh is kept";
        if (row.error == GL_OUT_OF_MEMORY) {
            EXPECT_EQ(red, sMeshes) << "every material is kept, and written with the scene";
        }
        // Only meshes whose buffers were made are drawn, e.g. 4 for the keep row with 4 made.
        EXPECT_EQ(buffers, row.buffered);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(MeshSceneObjectGL, TruncatedScenesWithMeshesReadCleanly)
{
    addMesh("square")->setMesh(squareMesh(), SmartReference<MaterialResource>(), 0);
    const std::string full = writeScene(*mScene);
    // One recorder for the whole loop takes the lines that failed reads log.
    LogRecorder quiet;
    // Every prefix shorter than the full file is tried, from empty up to one byte short.
    for (size_t length = 0; length < full.size(); ++length) {
        const bool read = readScene(*mScene, full.substr(0, length));
        if (!read)
            continue;
        // Whatever reads is the whole mesh, an empty one (its counts cut
        // off) or none.
        mScene->forObjects<MeshSceneObject>([length](MeshSceneObject* object) {
            const Mesh* mesh = object->mMesh.get();
            if (mesh && mesh->mVertexCount != 0) {
                // A non-empty mesh read from a prefix must match the full square in memory use and
                // keep every index in range.
                EXPECT_EQ(mesh->getMemoryUse(), squareMesh()->getMemoryUse()) << length;
                EXPECT_TRUE(mesh->indicesInRange() && mesh->wireframeIndicesInRange()) << length;
            } else if (mesh) {
                EXPECT_EQ(mesh->getMemoryUse(), 0u) << length;
            }
        });
    }
}

TEST(MeshSceneObject, CountsAreGroupedByThousands)
{
    const struct
    {
        uint64_t count;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"}};
    // Digits are grouped in threes with commas, up to 4,294,967,295.
    for (const auto& c : cases)
        EXPECT_EQ(MeshSceneObject::formatCount(c.count), c.text) << c.count;
}

TEST_F(MeshSceneObjectGL, ChangingTheTangentSpaceRebuildsFrameAndBuffer)
{
    MeshSceneObject* object = addMesh("Square");
    // No mesh, so the tangent change has nothing to build a buffer from.
    MeshSceneObject::onChangeTangentSpace(nullptr, object);
    EXPECT_FALSE(object->mRenderable.mMeshBuffer) << "nothing to generate from";

    object->setMesh(squareMesh(), nullptr, TangentGenerator::TANGENT_METHOD_FROM_FILE);
    const SmartReference<MeshBuffer> before = object->mRenderable.mMeshBuffer;
    const SmartReference<MaterialResource> material = object->getMaterial();
    ASSERT_TRUE(before);
    object->mRenderable.mTangentMethod = TangentGenerator::TANGENT_METHOD_MAYA;
    MeshSceneObject::onChangeTangentSpace(nullptr, object);
    // A new buffer object replaces the one made with the file's frame, while the material stays.
    EXPECT_NE(object->mRenderable.mMeshBuffer.get(), before.get());
    EXPECT_TRUE(object->mRenderable.mMeshBuffer);
    EXPECT_EQ(object->getMaterial().get(), material.get());
    EXPECT_EQ(object->mRenderable.mTangentMethod, TangentGenerator::TANGENT_METHOD_MAYA);
    // The square's texture runs along x: so does its tangent.
    const std::vector<float> tangents = channelOf(object->mMesh, Mesh::ATTRIB_TANGENT);
    // Four vertices of three components give 12 values; the first is the x of vertex 0's tangent.
    ASSERT_EQ(tangents.size(), 12u);
    EXPECT_NEAR(tangents[0], 1.0f, 1e-5f);
    EXPECT_TRUE(registered(object));
}

// Panel fixture whose objects are unnamed and go straight under the root.
class MeshPanelTest : public corvane_test::ScenePanelTest
{
protected:
    MeshSceneObject* addMesh()
    {
        MeshSceneObject* object = new MeshSceneObject(mScene.get());
        mScene->mRoot->addChild(object);
        return object;
    }
};

TEST_F(MeshPanelTest, CheckBoxesSetTheRenderFlagsAndInfoShowsTheCounts)
{
    MeshSceneObject* empty = addMesh();
    showPanel(*empty);
    // An object without a mesh shows no Info entry in its panel.
    EXPECT_FALSE(find("Info")) << "nothing drawn, nothing to count";

    MeshSceneObject* object = addMesh();
    object->setMesh(squareMesh(), nullptr, 0);
    showPanel(*object);
    // Both flags start on after setMesh, so one click each turns them off.
    click(find("Cull Back Faces"));
    EXPECT_FALSE(object->mRenderable.mCullBackFaces);
    click(find("Cast Shadows"));
    EXPECT_FALSE(object->mRenderable.mCastShadows);
    EXPECT_TRUE(find("Info"));
    // The Info text counts the square's 4 vertices and 2 triangles.
    EXPECT_TRUE(find("Vertices:\t4\nTriangles:\t2"));

    const SmartReference<ListBox> tangents = static_cast<ListBox*>(find("Tangent Space").get());
    ASSERT_TRUE(tangents);
    const SmartReference<MeshBuffer> before = object->mRenderable.mMeshBuffer;
    // Selecting the list item by the method's number sets the method and builds the frame and
    // buffer again.
    ASSERT_TRUE(tangents->selectItem(TangentGenerator::TANGENT_METHOD_MIKK));
    EXPECT_EQ(object->mRenderable.mTangentMethod, TangentGenerator::TANGENT_METHOD_MIKK);
    EXPECT_NE(object->mRenderable.mMeshBuffer.get(), before.get()) << "the frame and its buffer made again";
}

// Registrations that may still go through before the next fails as an
// allocation there would; only that one fails.
int sRegistrationsLeft = 0;

// Post-decrement: calls pass while the counter counts down, the call that finds it at 0 throws,
// and it then stays negative. A start of N lets N calls pass and fails call N + 1, once.
void failOnce()
{
    if (sRegistrationsLeft-- == 0)
        throw std::bad_alloc();
}

// A copy read back from memory joins its parent only once it is read whole:
// memory that runs out on the way, as a mesh object's renderable joins the
// list or as a mesh's lists would eat into the GL driver's reserve, leaves
// nothing of it in the tree or the scene's lists, and the read says so.
// Read whole, it keeps the local transforms it was written with.
TEST_F(MeshSceneObjectGL, ACopyJoinsItsParentOnlyOnceReadWhole)
{
    // Parent moved by x = 5, group by y = 3 under it, three squares under the group; only the
    // group's subtree is written.
    constexpr unsigned sParts = 3;
    SceneObject* parent = new GroupSceneObject(mScene.get());
    parent->mName = "parent";
    mScene->mRoot->addChild(parent);
    parent->mLocalMatrix[12] = 5.0f;
    SceneObject* group = new GroupSceneObject(mScene.get());
    group->mName = "group";
    parent->addChild(group);
    group->mLocalMatrix[13] = 3.0f;
    for (unsigned i = 0; i < sParts; ++i)
        addMesh(("part" + std::to_string(i)).c_str(), group)->setMesh(squareMesh(), nullptr, 0);
    // Transforms are propagated before the write so the parts' world bounds exist to compare
    // later.
    parent->checkChildTransforms();
    MemoryWriteStream written(256, 256);
    Serializer out(written);
    ASSERT_TRUE(mScene->writeObject(out, group));
    const std::string bytes = corvane_test::contents(written);

    // The temporary folder holds the statm file that the "mesh lists" row installs as the
    // address-space source.
    const corvane_test::TempFolder folder;
    const std::string statm = folder.file("statm");
    const struct {
        const char* name;
        int registrations; // renderables that join before one fails; -1: none fails
        bool reserveTaken; // only the driver's reserve is left under the address-space limit
    } rows[] = {
        {"first renderable", 0, false},
        {"last renderable", int(sParts) - 1, false},
        {"mesh lists", -1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        corvane_test::ReadBack back(bytes);
        LogRecorder log;
        bool memoryRanOut = false;
        SmartReference<SceneObject> copy;
        {
            // A 1 GiB (1 << 30) address-space limit for the block only.
            const corvane_test::AddressSpaceLimit limit(uint64_t(1) << 30);
            const corvane_test::InstalledAddressSpace installed(row.reserveTaken ? statm.c_str()
                                                                                 : cpr::AddressSpace::sProcessMaps);
            corvane_test::InstalledAddressSpace::leaveRoom(statm, limit.limit(), -1);
            // Only rows with a registration count install the probe; the "mesh lists" row fails
            // through the address-space setup instead.
            sRegistrationsLeft = row.registrations;
            if (row.registrations >= 0)
                Scene::setAllocationProbe(failOnce);
            EXPECT_NO_THROW(copy = mScene->readObject(back.serializer, parent, &memoryRanOut));
            // The probe is removed before leaving the block, so later allocations are untouched.
            Scene::setAllocationProbe(nullptr);
        }
        EXPECT_FALSE(copy);
        EXPECT_TRUE(memoryRanOut);
        EXPECT_TRUE(log.contains("cannot read scene object, out of memory"));
        // The parent still has only the group, and the scene still draws just the three first
        // parts.
        ASSERT_EQ(parent->mChildren.size(), 1u) << "nothing of the copy joined the parent";
        EXPECT_EQ(mScene->mRenderables.size(), size_t(sParts));
    }
    // Read again with no limit or probe, so the read completes.
    corvane_test::ReadBack back(bytes);
    bool memoryRanOut = true;
    const SmartReference<SceneObject> copy = mScene->readObject(back.serializer, parent, &memoryRanOut);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(memoryRanOut);
    // The copy joins the given parent, with the group's local matrix entry for entry.
    ASSERT_EQ(copy->mParent, parent);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(copy->mLocalMatrix[i], group->mLocalMatrix[i]) << i;
    ASSERT_EQ(copy->mChildren.size(), size_t(sParts));
    // Same local matrices under the same parent, so the copy's first part has the same world
    // bounds as the group's first part.
    const AxisBounds* bounds = copy->mChildren[0]->getBounds();
    const AxisBounds* original = group->mChildren[0]->getBounds();
    ASSERT_TRUE(bounds && original);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(bounds->min[axis], original->min[axis]) << axis;
        EXPECT_EQ(bounds->max[axis], original->max[axis]) << axis;
    }
    // Three parts from the group plus three from the copy are now drawn.
    EXPECT_EQ(mScene->mRenderables.size(), size_t(2 * sParts));
}

} // namespace
} // namespace vesk
