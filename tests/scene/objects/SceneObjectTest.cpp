/*
 * Tests the scene tree's own rules. Adding and removing children keeps each object under one
 * parent and refuses cycles. Moving an object to a new parent keeps its world matrix. The hidden
 * state follows an object's own flag and its ancestors' flags. Picking with a ray prefers the
 * nearest hit and breaks ties in walk order, and deep bounds take positions into account only when
 * asked. `make` hangs `ProbeObject`s, which count their hide notifications, under a parent at a
 * chosen z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "corvane/platform/core/MathUtil.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "scene/SceneFixtures.h"
#include "support/MathExpect.h"

namespace vesk {
namespace {

using corvane_test::matrixNear;
using corvane_test::ProbeObject;

class SceneObjectTest : public corvane_test::SceneGLTest
{
protected:
    // Creates a probe under `parent`, or under the root when `parent` is null, and moves it to `z`
    // through element 14 of its local matrix.
    ProbeObject* make(SceneObject* parent, float z = 0.0f)
    {
        ProbeObject* object = new ProbeObject(mScene.get(), GroupSceneObject::sType);
        (parent ? parent : mScene->mRoot.get())->addChild(object);
        object->mLocalMatrix[14] = z;
        return object;
    }
};

TEST_F(SceneObjectTest, AddChildAppendsOnceAndMovesByIndex)
{
    // The root already holds sky and camera, so `a` and `b` land at indices 2 and 3.
    SceneObject* root = mScene->mRoot.get();
    SceneObject* a = make(root);
    SceneObject* b = make(root);
    // `a` is already a child, so adding it again leaves it at index 2; the null child is ignored,
    // and the size stays 4.
    root->addChild(a);
    root->addChild(nullptr);
    ASSERT_EQ(root->mChildren.size(), 4u);
    EXPECT_EQ(root->mChildren[2].get(), a);
    // Moves `b` to the front: b, sky, camera, a.
    root->addChild(b, 0);
    EXPECT_EQ(root->mChildren[0].get(), b);
    EXPECT_EQ(root->mChildren[3].get(), a);
    // An index past the end puts `b` last: sky, camera, a, b.
    root->addChild(b, 99);
    EXPECT_EQ(root->mChildren[3].get(), b);
    // Moving `b` around did not add a second reference.
    EXPECT_EQ(b->getReferenceCount(), 1);
    // No object goes under itself or its own subtree.
    SceneObject* inner = make(b);
    // Each of these three would create a cycle, so each is refused and the tree is unchanged.
    b->addChild(b);
    inner->addChild(b, 0);
    inner->addChild(root);
    EXPECT_EQ(b->mParent, root);
    EXPECT_TRUE(inner->mChildren.empty());
    EXPECT_EQ(root->mParent, nullptr);
    // The first removal succeeds; the second finds nothing to remove.
    EXPECT_TRUE(root->removeChild(b));
    EXPECT_FALSE(root->removeChild(b));
}

TEST_F(SceneObjectTest, ReparentingKeepsTheWorldMatrix)
{
    SceneObject* parent = make(nullptr);
    parent->mLocalMatrix.rotate(30.0f, 1);
    parent->mLocalMatrix[12] = 4.0f;
    SceneObject* other = make(nullptr);
    other->mLocalMatrix.rotate(-70.0f, 0);
    other->mLocalMatrix[13] = -2.0f;
    const SmartReference<SceneObject> child = make(parent, 3.0f);
    child->mLocalMatrix.rotate(15.0f, 2);
    // The world matrix before the move, to compare against.
    const matrix world = child->getWorldTransform();
    other->addChild(child.get());
    EXPECT_EQ(child->mParent, other);
    EXPECT_TRUE(parent->mChildren.empty());
    // After the move the world matrix is the same, and the local matrix is the inverse of the new
    // parent's world matrix times the old world matrix.
    EXPECT_TRUE(matrixNear(child->getWorldTransform(), world));
    matrix inverse = other->getWorldTransform();
    inverse.invertAffine();
    EXPECT_TRUE(matrixNear(child->mLocalMatrix, inverse.mul44(world)));
    // Without a parent the local matrix is the world matrix itself.
    child->setParent(nullptr);
    EXPECT_TRUE(matrixNear(child->mLocalMatrix, world));
}

TEST_F(SceneObjectTest, HiddenStateFollowsOwnAndAncestorFlags)
{
    // A random tree, random flag changes: after each, every object is
    // hidden exactly when it or an ancestor has its own flag, and only the
    // objects whose state changed heard of it.
    std::mt19937 random(7);
    std::vector<ProbeObject*> objects;
    for (int i = 0; i < 40; ++i) {
        // About one object in four goes under the root, the rest under an earlier object, so the
        // tree never has a cycle.
        SceneObject* parent = objects.empty() || random() % 4 == 0 ? nullptr : objects[random() % objects.size()];
        objects.push_back(make(parent));
    }
    // Walks from the object up to the top and returns true at the first object carrying its own
    // flag.
    auto expected = [](const SceneObject* object) {
        for (; object; object = object->mParent) {
            if (object->mFlags & SceneObject::FLAG_HIDDEN)
                return true;
        }
        return false;
    };
    for (int step = 0; step < 200; ++step) {
        std::vector<bool> before;
        for (ProbeObject* object : objects) {
            before.push_back(object->mHidden);
            // Clears each probe's notification count before the change.
            object->mHideChanges = 0;
        }
        // Sets or clears the flag of one random object.
        objects[random() % objects.size()]->setHidden(random() % 2 == 0, true);
        for (size_t i = 0; i < objects.size(); ++i) {
            ASSERT_EQ(objects[i]->mHidden, expected(objects[i])) << "step " << step << " object " << i;
            ASSERT_EQ(objects[i]->mHideChanges, before[i] != objects[i]->mHidden ? 1 : 0)
                << "step " << step << " object " << i;
        }
    }
}

TEST_F(SceneObjectTest, AddedChildTakesItsNewHiddenState)
{
    SceneObject* hiddenParent = make(nullptr);
    // Hides the parent itself, so anything added under it is hidden through it.
    hiddenParent->setHidden(true, true);
    SceneObject* shownParent = make(nullptr);
    const SmartReference<SceneObject> child = make(hiddenParent);
    EXPECT_TRUE(child->mHidden);
    shownParent->addChild(child.get());
    // Moved under a shown parent, the child is no longer hidden.
    EXPECT_FALSE(child->mHidden);
    child->setHidden(true, true);
    hiddenParent->addChild(child.get());
    shownParent->addChild(child.get());
    // With its own flag set, the child stays hidden under a shown parent.
    EXPECT_TRUE(child->mHidden);
}

TEST_F(SceneObjectTest, PickingTakesTheNearestAndBreaksTiesInWalkOrder)
{
    // Each probe is a plane at its own z; the ray comes down from z = 10.
    // Guides are hidden, or the main camera at the origin would be picked.
    SceneObject* root = mScene->mRoot.get();
    const vect origin(0.0f, 0.0f, 10.0f, 1.0f);
    const vect down(0.0f, 0.0f, -1.0f, 0.0f);
    // The probes lie at world z 2, 2, 2 and 5, so the ray from z = 10 meets them at distances 8
    // and 5.
    SceneObject* parent = make(root, 2.0f);
    SceneObject* child = make(parent, 0.0f); // z = 2 in the world: ties with its parent
    SceneObject* later = make(root, 2.0f);
    SceneObject* nearest = make(root, 5.0f);
    struct Case
    {
        const char* what;
        SceneObject* hide;
        SceneObject* expected;
        float distance;
    };
    const Case cases[] = {
        {"nearest wins", nullptr, nearest, 5.0f},
        {"child before parent and before a later sibling", nearest, child, 8.0f},
        {"parent before a later sibling", child, parent, 8.0f},
        {"the later sibling alone", parent, later, 8.0f},
    };
    // Hiding accumulates from case to case, so each case sees one candidate fewer than the one
    // before.
    for (const Case& c : cases) {
        if (c.hide)
            c.hide->setHidden(true, true);
        // Starts at infinity; `select` lowers it to the distance of the hit it returns.
        float distance = MathUtil::Infinityf;
        const SmartReference<SceneObject> hit = root->select(origin, down, distance, true);
        EXPECT_EQ(hit.get(), c.expected) << c.what;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.what;
    }
    // A range of 1 ends before the nearest plane at distance 5, so nothing is hit and the range is
    // left at 1.
    float shortRange = 1.0f;
    EXPECT_FALSE(root->select(origin, down, shortRange, true));
    EXPECT_EQ(shortRange, 1.0f);
}

TEST_F(SceneObjectTest, DeepBoundsCountPositionsOnlyWhenAsked)
{
    SceneObject* a = make(nullptr, -3.0f);
    make(a, -4.0f);
    AxisBounds withPositions;
    mScene->mRoot->getBoundsDeep(withPositions, true);
    // With positions taken into account, the child's world z is -3 + -4 = -7.
    EXPECT_EQ(withPositions.min[2], -7.0f);
    AxisBounds without;
    mScene->mRoot->getBoundsDeep(without, false);
    // Without positions, the smallest z stays 0.
    EXPECT_EQ(without.min[2], 0.0f);
}

} // namespace
} // namespace vesk
