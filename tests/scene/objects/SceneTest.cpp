/*
 * Tests for the scene's object tree and its lists, using the scene that the SceneGLTest fixture
 * provides as mScene. That scene starts with the three built-in objects that the first test
 * checks. The tests cover what clear and reset build and drop, and how setRoot picks the main
 * camera. They check the depth-first order that every finder and walker shares, the duplicate-free
 * registration lists, and setting contents aside and putting them back. They then work through the
 * bounds and near-plane numbers, allocation by type tag, and the lifetime of objects still held
 * after the scene goes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "corvane/material/frame/Light.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/View.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SceneContents.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "scene/SceneFixtures.h"

namespace vesk {
namespace {

using corvane_test::ProbeObject;

// Adds one helper to the fixture for hanging probe objects of any type tag into mScene's tree.
class SceneTest : public corvane_test::SceneGLTest
{
protected:
    // Makes a ProbeObject with the given type tag and name. It hangs it under parent, or under the
    // root when parent is null, and returns the strong reference so the caller can still reach the
    // object once the tree lets it go.
    SmartReference<SceneObject> add(uint32_t type, const char* name, SceneObject* parent = nullptr)
    {
        // The reference takes hold before addChild, so the object is owned from the moment it
        // exists.
        SmartReference<SceneObject> object = new ProbeObject(mScene.get(), type);
        object->mName = name;
        (parent ? parent : mScene->mRoot.get())->addChild(object.get());
        return object;
    }
};

// A fresh scene is a document root with exactly two children, sky then main camera, numbered 1, 2
// and 3 in that order.
TEST_F(SceneTest, NewSceneHoldsTheThreeBuiltIns)
{
    const SceneObject* root = mScene->mRoot.get();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->mChildren.size(), 2u);
    // Pairs each built-in object, as found in the tree, with the Scene member that must point at
    // it, plus its expected tag, name and id.
    struct Expected
    {
        const SceneObject* object;
        const void* member;
        uint32_t type;
        const char* name;
        uint64_t id;
    };
    // The document is the root itself; the sky and the camera are found by position under it.
    const Expected expected[] = {
        {root, mScene->mDocument, DocumentSceneObject::sType, "Scene", 1},
        {root->mChildren[0].get(), mScene->mSky, SkyBoxSceneObject::sType, "Sky", 2},
        {root->mChildren[1].get(), mScene->mMainCamera, CameraSceneObject::sType, "Main Camera", 3},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.object, e.member) << e.name;
        EXPECT_EQ(e.object->getType(), e.type) << e.name;
        EXPECT_EQ(e.object->mName, e.name);
        EXPECT_EQ(e.object->mUID, e.id) << e.name;
        EXPECT_TRUE(e.object->mFlags & SceneObject::FLAG_BUILTIN) << e.name;
        // Only the root may have children: the sky and the camera are leaves.
        EXPECT_TRUE(e.object->mChildren.empty() || e.object == root) << e.name;
    }
    // With ids 1 to 3 taken, the next id handed out is 4.
    EXPECT_EQ(mScene->generateID(), 4u);
}

// reset makes the default material; clear removes every material, not only the default one, and
// forgets the active sky.
TEST_F(SceneTest, ResetMakesTheDefaultMaterialAndClearDropsEveryMaterial)
{
    ASSERT_TRUE(Resource::get(MaterialResource::sDefaultName, MaterialResource::sType));
    MaterialResource::create("Red", nullptr);
    // A sky is set here only so that the test can see clear drop it.
    mScene->mActiveSky = new SkyBoxResource();
    mScene->clear();
    EXPECT_FALSE(Resource::get(MaterialResource::sDefaultName, MaterialResource::sType));
    EXPECT_FALSE(Resource::get("Red", MaterialResource::sType));
    EXPECT_FALSE(mScene->mActiveSky);
    mScene->reset();
    EXPECT_TRUE(Resource::get(MaterialResource::sDefaultName, MaterialResource::sType));
}

// After clear there is no root at all, so the finders and both walkers must cope with a missing
// tree: they find nothing and visit nothing.
TEST_F(SceneTest, ClearLeavesNoTreeAndResetRestoresIt)
{
    add(GroupSceneObject::sType, "extra");
    // The path is set so the test can see that clear empties it.
    mScene->mPath = "somewhere.cvscene";
    mScene->clear();
    EXPECT_FALSE(mScene->mRoot);
    EXPECT_FALSE(mScene->mDocument || mScene->mSky || mScene->mMainCamera);
    EXPECT_TRUE(mScene->mPath.empty());
    EXPECT_FALSE(mScene->findObjectByType(GroupSceneObject::sType));
    int visited = 0;
    // Both walkers share one counter: neither may call its callback once.
    mScene->forAllObjects([&visited](SceneObject*) { ++visited; });
    mScene->forObjects<GroupSceneObject>([&visited](GroupSceneObject*) { ++visited; });
    EXPECT_EQ(visited, 0);
    mScene->reset();
    EXPECT_EQ(mScene->mRoot->mChildren.size(), 2u);
    // The camera gets id 3 again, so reset starts numbering over.
    EXPECT_EQ(mScene->mMainCamera->mUID, 3u);
}

// setRoot takes the root as the document and rescans the tree for the sky and the main camera.
// Only cameras flagged FLAG_BUILTIN qualify, and the last such camera in depth-first order wins.
TEST_F(SceneTest, MainCameraIsTheLastBuiltInCameraDepthFirst)
{
    SmartReference<SceneObject> root = new DocumentSceneObject(mScene.get());
    SmartReference<SceneObject> group = new GroupSceneObject(mScene.get());
    SmartReference<SceneObject> first = new CameraSceneObject(mScene.get());
    SmartReference<SceneObject> nested = new CameraSceneObject(mScene.get());
    SmartReference<SceneObject> plain = new CameraSceneObject(mScene.get());
    // The tree is root -> group -> (first, nested), then root -> plain, so the walk order is
    // group, first, nested, plain.
    root->addChild(group.get());
    group->addChild(first.get());
    group->addChild(nested.get());
    root->addChild(plain.get());
    mScene->setRoot(root);
    // No camera is built-in yet, so there is no main camera, and with no sky object the sky stays
    // null too.
    EXPECT_EQ(mScene->mMainCamera, nullptr);
    EXPECT_EQ(mScene->mDocument, root.get());
    EXPECT_EQ(mScene->mSky, nullptr);
    // Only first and nested become built-in; plain is visited last but never qualifies.
    first->mFlags |= SceneObject::FLAG_BUILTIN;
    nested->mFlags |= SceneObject::FLAG_BUILTIN;
    // A second setRoot is needed: the flags are read only while scanning, and nested beats first
    // because it comes later in the walk.
    mScene->setRoot(root);
    EXPECT_EQ(mScene->mMainCamera, nested.get());
}

// Every finder walks depth-first and visits a parent before its children, so a child of an earlier
// sibling comes before a later sibling.
TEST_F(SceneTest, FindersWalkDepthFirstParentsFirst)
{
    const SmartReference<SceneObject> a = add(GroupSceneObject::sType, "a");
    const SmartReference<SceneObject> a1 = add(MeshSceneObject::sType, "twin", a.get());
    const SmartReference<SceneObject> b = add(MeshSceneObject::sType, "twin");
    // a1 sits under a, which comes before b, so it is found first even though b is also a mesh.
    EXPECT_EQ(mScene->findObjectByType(MeshSceneObject::sType), a1);
    // The second argument limits the search to that subtree, and the subtree's own top object
    // counts as a match.
    EXPECT_EQ(mScene->findObjectByType(MeshSceneObject::sType, b.get()), b);
    EXPECT_EQ(mScene->findObjectByName("twin"), a1);
    // Name matching is exact and case-sensitive.
    EXPECT_EQ(mScene->findObjectByName("Twin"), SmartReference<SceneObject>());
    EXPECT_EQ(mScene->findObjectByID(b->mUID), b);
    // b is not inside a's subtree, so a search limited to a cannot find b by its id.
    EXPECT_EQ(mScene->findObjectByID(b->mUID, a.get()), SmartReference<SceneObject>());
    std::vector<SmartReference<SceneObject>> found;
    mScene->findObjectsByType(found, MeshSceneObject::sType);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a1);
    EXPECT_EQ(found[1], b);
    std::vector<std::string> names;
    mScene->forAllObjects([&names](SceneObject* object) { names.push_back(object->mName); });
    // The whole walk order: the root, the two built-ins, then a, a's child a1, and b.
    EXPECT_EQ(names, (std::vector<std::string>{"Scene", "Sky", "Main Camera", "a", "twin", "twin"}));
}

// forAllObjects reads each child count before visiting the children. Root has Sky, Main Camera and
// g; visiting g adds a fourth child to root, which the loop never reaches, so the visits are
// Scene, Sky, Main Camera and g.
TEST_F(SceneTest, ForAllObjectsTakesEachChildCountBeforeVisiting)
{
    // A visit that adds a sibling after every group must not visit the new ones.
    add(GroupSceneObject::sType, "g");
    int visited = 0;
    mScene->forAllObjects([this, &visited](SceneObject* object) {
        ++visited;
        if (object->getType() == GroupSceneObject::sType)
            object->mParent->addChild(new ProbeObject(mScene.get(), GroupSceneObject::sType));
    });
    // 4 visits, while root ends with 4 children because of the one that was added.
    EXPECT_EQ(visited, 4);
    EXPECT_EQ(mScene->mRoot->mChildren.size(), 4u);
}

// addMeshRenderable ignores null and repeats; removeMeshRenderable reports whether it found the
// entry and also clears it from the selection.
TEST_F(SceneTest, RegistrationListsKeepOneEntryEach)
{
    MeshRenderable first;
    MeshRenderable second;
    mScene->addMeshRenderable(&first);
    mScene->addMeshRenderable(&first);
    mScene->addMeshRenderable(nullptr);
    mScene->addMeshRenderable(&second);
    // The selection is set directly, with first in it twice, to show that removal drops every
    // copy.
    mScene->mSelectedRenderables = {&first, &second, &first};
    EXPECT_EQ(mScene->mRenderables, (std::vector<const MeshRenderable*>{&first, &second}));
    // The first removal finds the entry; the second finds nothing and returns false.
    EXPECT_TRUE(mScene->removeMeshRenderable(&first));
    EXPECT_FALSE(mScene->removeMeshRenderable(&first));
    EXPECT_EQ(mScene->mRenderables, (std::vector<const MeshRenderable*>{&second}));
    EXPECT_EQ(mScene->mSelectedRenderables, (std::vector<const MeshRenderable*>{&second}));
}

// What a scene holds, set aside while another state takes its place, comes
// back whole: the same objects with their records, sky, ids, path and
// materials under their keys. Dropped instead, its objects go without
// touching the records of the state that took its place.
TEST_F(SceneTest, ContentsSetAsideComeBackWholeOrGoLeavingTheSceneAfter)
{
    // One round puts the set-aside contents back; the other lets them go when kept leaves scope.
    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack);
        // Each round begins from a freshly reset scene.
        mScene->reset();
        const SmartReference<LightSceneObject> light = new LightSceneObject(mScene.get());
        mScene->mRoot->addChild(light.get());
        matrix placed;
        placed.setColumn(3, vect(4.0f, 2.0f, 0.0f, 1.0f));
        // The light is placed at (4, 2, 0), so that the handle's frame depends on where the light
        // is.
        light->setWorldTransform(placed);
        const std::vector<SmartReference<SceneObject>> handled = {light.get(), mScene->mMainCamera};
        // The handle holds the light and the main camera, so putBack must give the same pair back.
        mScene->mTransformHandle.attach(handled);
        ASSERT_EQ(mScene->mTransformHandle.mAttached, handled);
        // The handle's frame is saved so that it can be compared bit for bit after putBack.
        const matrix frame = mScene->mTransformHandle.getTransform();
        MeshRenderable renderable;
        mScene->addMeshRenderable(&renderable);
        mScene->mSelectedRenderables = {&renderable};
        const SmartReference<MaterialResource> red = MaterialResource::create("Red", nullptr);
        const SmartReference<SkyBoxResource> sky = new SkyBoxResource();
        mScene->mActiveSky = sky;
        mScene->mPath = "kept.cvscene";
        const SceneObject* root = mScene->mRoot.get();
        // The id counter is saved: putBack must give back this counter, not the replacement's.
        const uint64_t lastID = mScene->mLastID;
        {
            // kept lives only inside this block, so in the round that drops the contents it is
            // destroyed at the closing brace.
            SceneContents kept;
            ASSERT_TRUE(mScene->setAside(kept));
            EXPECT_FALSE(mScene->mRoot || mScene->mDocument || mScene->mSky || mScene->mMainCamera);
            EXPECT_TRUE(mScene->mRenderables.empty() && mScene->mLights.empty());
            EXPECT_TRUE(mScene->mSelectedRenderables.empty() && mScene->mPath.empty() && !mScene->mActiveSky);
            // The stored material no longer answers to its key, which leaves "Red" free for a
            // state read in its place.
            EXPECT_FALSE(Resource::get("Red", MaterialResource::sType)) << "the next state's materials take the keys";
            EXPECT_TRUE(mScene->mTransformHandle.mAttached.empty());
            // The state read in its place.
            mScene->reset();
            const SmartReference<LightSceneObject> other = new LightSceneObject(mScene.get());
            other->mName = "other lamp";
            mScene->mRoot->addChild(other.get());
            ASSERT_EQ(mScene->mLights.size(), 1u);
            // The handle now holds the replacement's light, so putBack has to replace this
            // selection rather than merge with it.
            mScene->mTransformHandle.attach({other.get()});
            if (putBack) {
                mScene->putBack(kept);
                EXPECT_EQ(mScene->mRoot.get(), root);
                // The light added last is still the root's last child.
                EXPECT_EQ(mScene->mRoot->mChildren.back().get(), light.get());
                // mMainCamera must point at the camera inside the restored tree, not at the
                // replacement's camera.
                EXPECT_EQ(mScene->mMainCamera, mScene->findObjectByName("Main Camera").get());
                EXPECT_EQ(mScene->mLights, (std::vector<const Light*>{light->mLight.get()}));
                EXPECT_EQ(mScene->mRenderables, (std::vector<const MeshRenderable*>{&renderable}));
                EXPECT_EQ(mScene->mSelectedRenderables, (std::vector<const MeshRenderable*>{&renderable}));
                EXPECT_EQ(mScene->mActiveSky, sky);
                EXPECT_EQ(mScene->mPath, "kept.cvscene");
                EXPECT_EQ(mScene->mLastID, lastID);
                EXPECT_EQ(mScene->mTransformHandle.mAttached, handled) << "the selection keeps its handle";
                // memcmp compares the matrices bit for bit, not within a tolerance.
                EXPECT_EQ(0, std::memcmp(mScene->mTransformHandle.getTransform().m, frame.m, sizeof(frame.m)));
                EXPECT_EQ(Resource::get("Red", MaterialResource::sType), red.get());
                EXPECT_TRUE(Resource::get(MaterialResource::sDefaultName, MaterialResource::sType));
                // Nothing of the replacement state survives putBack.
                EXPECT_FALSE(mScene->findObjectByName("other lamp"));
            }
        }
        // Here kept has already been destroyed, and its objects went without touching the
        // replacement's light list.
        if (!putBack) {
            EXPECT_EQ(mScene->mLights.size(), 1u) << "the state that took its place keeps its light";
            EXPECT_TRUE(mScene->findObjectByName("other lamp"));
        }
        // The stack renderable is unregistered before it leaves scope at the end of the round.
        mScene->removeMeshRenderable(&renderable);
    }
}

// findBounds overwrites its output rather than merging into it, and the result always includes the
// origin.
TEST_F(SceneTest, BoundsAlwaysHoldTheOrigin)
{
    AxisBounds bounds;
    bounds.max[0] = 9.0f;
    mScene->findBounds(bounds);
    // With nothing in the scene the result is the zero box, even though max x was 9 before the
    // call.
    EXPECT_EQ(bounds.max[0], 0.0f);
    MeshRenderable mesh;
    mesh.mWorldBounds.min[0] = mesh.mWorldBounds.min[1] = mesh.mWorldBounds.min[2] = 5.0f;
    mesh.mWorldBounds.max[0] = mesh.mWorldBounds.max[1] = mesh.mWorldBounds.max[2] = 6.0f;
    mScene->addMeshRenderable(&mesh);
    // The mesh box 5..6 is stretched to reach the origin, giving 0..6 on every axis.
    mScene->findBounds(bounds);
    for (unsigned axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(bounds.min[axis], 0.0f);
        EXPECT_EQ(bounds.max[axis], 6.0f);
    }
}

// findContentBounds returns false and the zero box when there is nothing; otherwise it returns the
// union of the renderable boxes alone, with no origin added.
TEST_F(SceneTest, ContentBoundsHoldTheRenderablesAlone)
{
    AxisBounds bounds;
    bounds.max[0] = 9.0f;
    EXPECT_FALSE(mScene->findContentBounds(bounds));
    EXPECT_EQ(bounds.max[0], 0.0f) << "nothing: the zero box at the origin";
    MeshRenderable near, far;
    for (unsigned axis = 0; axis < 3; ++axis) {
        near.mWorldBounds.min[axis] = 25.0f;
        near.mWorldBounds.max[axis] = 26.0f;
        far.mWorldBounds.min[axis] = 2500.0f;
        far.mWorldBounds.max[axis] = 2503.0f;
    }
    // The far box is added first, which shows that the union does not depend on the order.
    mScene->addMeshRenderable(&far);
    mScene->addMeshRenderable(&near);
    EXPECT_TRUE(mScene->findContentBounds(bounds));
    for (unsigned axis = 0; axis < 3; ++axis) {
        // The union of 25..26 and 2500..2503 is 25..2503 on each axis.
        EXPECT_EQ(bounds.min[axis], 25.0f);
        EXPECT_EQ(bounds.max[axis], 2503.0f);
    }
}

// The rows expect the near plane to be the larger of two values: half the nearest depth in front
// of the eye, and the farthest depth divided by 16384. Row 1: 2 / 2 = 1. Row 3: 0.001 / 2 is below
// 1000 / 16384, so the latter wins. A box spanning the eye has nearest depth 0, which leaves 3 /
// 16384.
TEST_F(SceneTest, NearPlaneFromTheContentInFront)
{
    struct Case
    {
        // Depth ranges of up to two boxes (an empty range: no second box).
        float nearDepth, farDepth;
        // Second box's depth range; equal values mean the row has no second box.
        float otherNear, otherFar;
        float expected;
    };
    // The view at the origin looks down -Z: depth d lies at z = -d.
    const Case cases[] = {
        {2.0f, 100.0f, 0, 0, 1.0f},   // half the nearest depth
        {1.0f, 1000.0f, 0, 0, 0.5f},  // still the nearest: the depth buffer holds 1000 units apart
        {0.001f, 1000.0f, 0, 0, 1000.0f / 16384.0f}, // the depth buffer's share of the farthest
        {-5.0f, -1.0f, 0, 0, 0.1f},   // all behind the eye: unchanged
        {-3.0f, 3.0f, 0, 0, 3.0f / 16384.0f}, // the eye inside a box
        {20.0f, 40.0f, -50.0f, -10.0f, 10.0f}, // a box behind the eye has no say
        {2.0f, 4.0f, 300.0f, 550.0f, 1.0f},    // a small part before a large one far away
    };
    for (const Case& c : cases) {
        MeshRenderable mesh;
        // Depth d maps to z = -d, so the far depth gives the box's lowest z and the near depth its
        // highest.
        mesh.mWorldBounds.min[2] = -c.farDepth;
        mesh.mWorldBounds.max[2] = -c.nearDepth;
        mScene->addMeshRenderable(&mesh);
        MeshRenderable other;
        other.mWorldBounds.min[2] = -c.otherFar;
        other.mWorldBounds.max[2] = -c.otherNear;
        // Only rows with a real second range add it; the zero rows skip it.
        if (c.otherFar > c.otherNear)
            mScene->addMeshRenderable(&other);
        View view;
        mScene->findOptimalZPlanes(view);
        EXPECT_FLOAT_EQ(view.mNearPlane, c.expected) << c.nearDepth << " to " << c.farDepth;
        // Both boxes are removed after each row, so rows never share content; removing a box that
        // was never added just returns false.
        mScene->removeMeshRenderable(&mesh);
        mScene->removeMeshRenderable(&other);
    }
    // With no content a new View keeps its near plane of 0.1.
    View empty;
    mScene->findOptimalZPlanes(empty);
    EXPECT_EQ(empty.mNearPlane, 0.1f);
    // Lights count with their positions, and only in front of the eye.
    Light front;
    // The translation's z: the light is placed 50 units in front of the eye.
    front.mWorldMatrix[14] = -50.0f;
    Light behind;
    // z = +500 puts this light behind the eye, so it must be ignored.
    behind.mWorldMatrix[14] = 500.0f;
    mScene->addLight(&front);
    mScene->addLight(&behind);
    View lit;
    mScene->findOptimalZPlanes(lit);
    // Half of depth 50 is 25; the light behind adds nothing.
    EXPECT_FLOAT_EQ(lit.mNearPlane, 25.0f);
    EXPECT_TRUE(mScene->removeLight(&front));
    // Removing the same light twice succeeds only the first time.
    EXPECT_FALSE(mScene->removeLight(&front));
    View unlit;
    mScene->findOptimalZPlanes(unlit);
    // Only the light behind remains, so the result is the empty default of 0.1 again.
    EXPECT_EQ(unlit.mNearPlane, 0.1f);
}

// Other cameras count through their positions. The mesh's nearest depth is 20, which alone would
// give 10. The other camera at z = -4 (depth 4) brings the result down to 2.
TEST_F(SceneTest, NearPlaneCountsOtherCamerasInFront)
{
    MeshRenderable mesh;
    mesh.mWorldBounds.min[2] = -40.0f;
    mesh.mWorldBounds.max[2] = -20.0f;
    mScene->addMeshRenderable(&mesh);
    SmartReference<SceneObject> other = new CameraSceneObject(mScene.get());
    // The camera is moved only after being added, so the position is read when the near plane is
    // computed.
    mScene->addObject(other);
    other->mLocalMatrix[14] = -4.0f;
    // The main camera sits at the eye: it is the one being rendered from.
    View view;
    mScene->findOptimalZPlanes(view);
    EXPECT_FLOAT_EQ(view.mNearPlane, 2.0f);
    // Moved to z = -1, the main camera is at depth 1 in front of the view at the origin, and half
    // of that is 0.5.
    mScene->mMainCamera->mLocalMatrix[14] = -1.0f;
    View moved;
    mScene->findOptimalZPlanes(moved);
    EXPECT_FLOAT_EQ(moved.mNearPlane, 0.5f);
    // With the other camera behind (z = +4) and the main camera back at the eye, only the mesh
    // counts: 20 / 2 = 10.
    other->mLocalMatrix[14] = 4.0f;
    mScene->mMainCamera->mLocalMatrix[14] = 0.0f;
    View behind;
    mScene->findOptimalZPlanes(behind);
    EXPECT_FLOAT_EQ(behind.mNearPlane, 10.0f);
}

// Each of the six kinds comes back with its own tag, the scene set and no parent. All are flagged
// as transformable except the document and the sky, which get no flags.
TEST_F(SceneTest, AllocatesEveryKindByTag)
{
    const uint32_t types[] = {DocumentSceneObject::sType, SkyBoxSceneObject::sType, CameraSceneObject::sType,
                              LightSceneObject::sType,    MeshSceneObject::sType,   GroupSceneObject::sType};
    for (uint32_t type : types) {
        const SmartReference<SceneObject> object = mScene->allocateObjectByType(type);
        ASSERT_TRUE(object) << type;
        EXPECT_EQ(object->getType(), type);
        EXPECT_EQ(object->mScene, mScene.get());
        EXPECT_EQ(object->mParent, nullptr);
        const bool transformable = type != DocumentSceneObject::sType && type != SkyBoxSceneObject::sType;
        EXPECT_EQ(object->mFlags, transformable ? SceneObject::FLAG_TRANSFORMABLE : 0u) << type;
    }
    // An unregistered tag and the zero tag both give null.
    EXPECT_FALSE(mScene->allocateObjectByType(fourCC("XXXX")));
    EXPECT_FALSE(mScene->allocateObjectByType(0));
}

// clear detaches the top-level objects from the root but leaves their subtrees whole, and objects
// still held outlive the scene itself.
TEST_F(SceneTest, DestroyingTheSceneLetsHeldObjectsLiveDetached)
{
    const SmartReference<SceneObject> kept = add(GroupSceneObject::sType, "kept");
    const SmartReference<SceneObject> child = add(GroupSceneObject::sType, "child", kept.get());
    mScene->clear();
    // kept lost its parent, while its child is still attached to kept.
    EXPECT_EQ(kept->mParent, nullptr);
    EXPECT_EQ(child->mParent, kept.get());
    // The scene is released while kept is still held.
    mScene = nullptr;
    EXPECT_EQ(kept->mChildren.size(), 1u);
}

} // namespace
} // namespace vesk
