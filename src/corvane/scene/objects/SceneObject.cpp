/*
 * Implements the scene tree node: linking children while keeping each back link in step with the
 * parent's list, passing hidden state down the tree, composing world transforms from the local
 * matrices up the parent chain, ray picking, bounds, and the "SObject" block of the file.
 * addChild, setParent and removeChild work together so that hasChild can answer from the back link
 * alone. Transform and hidden changes reach every descendant through the transformChanged and
 * hideChanged hooks.
 */
#include "corvane/scene/objects/SceneObject.h"

#include <algorithm>

#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

namespace {

constexpr Serializer::FieldLabel sObjectBlock = Serializer::makeLabel("SObject");
constexpr Serializer::FieldLabel sNameField = Serializer::makeLabel("name");
constexpr Serializer::FieldLabel sMatrixField = Serializer::makeLabel("xform");
constexpr Serializer::FieldLabel sFlagsField = Serializer::makeLabel("flags");
constexpr Serializer::FieldLabel sIDField = Serializer::makeLabel("uid");

// Ids at or above this would make the scene's counter wrap to 0 within a
// few objects; a file never holds one.
constexpr uint64_t sIDLimit = uint64_t{1} << 63;

} // namespace

// The scene must be non-null: the id is taken from its counter, so every new object uses up one id
// even when read later replaces it.
SceneObject::SceneObject(Scene* scene) : mScene(scene), mUID(scene->generateID()) {}

SceneObject::~SceneObject()
{
    // Children that something else still holds live on detached.
    for (const SmartReference<SceneObject>& child : mChildren)
        child->mParent = nullptr;
}

bool SceneObject::rayIntersect(const vect&, const vect&, float&, bool) const
{
    return false;
}

// Under FLAG_NO_UID neither the id nor the built-in flag is written, so the copy that reads this
// block keeps the fresh id its constructor drew.
bool SceneObject::write(Serializer& out) const
{
    WriteBlock block(sObjectBlock, out);
    block.write(sNameField, &mName, 1);
    block.write(sMatrixField, &mLocalMatrix, 1);
    if (mFlags & FLAG_NO_UID) {
        const uint32_t flags = mFlags & ~(FLAG_BUILTIN | FLAG_NO_UID);
        block.write(sFlagsField, &flags, 1);
    } else {
        block.write(sFlagsField, &mFlags, 1);
        block.write(sIDField, &mUID, 1);
    }
    return block.commit();
}

// A field that is missing leaves the member as it was; an id of 0 or at or above sIDLimit keeps
// the generated one.
void SceneObject::read(Serializer& in)
{
    ReadBlock block(sObjectBlock, in);
    block.read(sNameField, &mName, 1);
    block.readFinite(sMatrixField, &mLocalMatrix);
    uint32_t flags = 0;
    if (block.read(sFlagsField, &flags, 1))
        mFlags = flags & ~FLAG_NO_UID; // never stored; kept, the next save would drop every id
    uint64_t id = 0;
    if (block.read(sIDField, &id, 1) && id != 0 && id < sIDLimit)
        mUID = id;
}

// Every way into and out of the list sets the back link, so it answers
// without a search.
bool SceneObject::hasChild(const SceneObject* child) const
{
    // child must be non-null.
    return child->mParent == this;
}

void SceneObject::addChild(SceneObject* child)
{
    if (!child || hasChild(child))
        return;
    addChild(child, static_cast<unsigned>(mChildren.size()));
}

// For a child already in the list, index counts positions without it: with [A,B,C], addChild(A, 2)
// erases A to give [B,C], then inserts at 2, giving [B,C,A].
void SceneObject::addChild(SceneObject* child, unsigned index)
{
    // An object under itself would make a cycle that every walk of the tree
    // follows for ever.
    if (!child || child == this || isDescendantOf(child))
        return;
    // Held here too, so that leaving the old parent cannot end it.
    const SmartReference<SceneObject> keep(child);
    const bool moved = hasChild(child);
    if (moved)
        mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), keep), mChildren.end());
    else
        child->setParent(this);
    mChildren.insert(mChildren.begin() + std::min<size_t>(index, mChildren.size()), keep);
    if (moved)
        return;
    // Only a new child gets here; a flagged-hidden child under a shown parent is left as it is.
    if (mHidden)
        child->setHidden(true, false);
    else if (!(child->mFlags & FLAG_HIDDEN))
        child->setHidden(false, false);
}

void SceneObject::setParent(SceneObject* parent)
{
    const matrix world = getWorldTransform();
    if (mParent)
        mParent->removeChild(this);
    mParent = parent;
    setWorldTransform(world);
}

bool SceneObject::removeChild(SceneObject* child)
{
    const auto at = std::find_if(mChildren.begin(), mChildren.end(),
                                 [child](const SmartReference<SceneObject>& c) { return c.get() == child; });
    if (at == mChildren.end())
        return false;
    // Cleared before the erase, which may drop the last reference and end the child.
    child->mParent = nullptr;
    mChildren.erase(at);
    return true;
}

SmartReference<SceneObject> SceneObject::findChild(const std::string& name) const
{
    for (const SmartReference<SceneObject>& child : mChildren) {
        if (child->mName == name)
            return child;
    }
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const
{
    for (const SceneObject* up = mParent; up; up = up->mParent) {
        if (up == ancestor)
            return true;
    }
    return false;
}

bool SceneObject::ancestorHidden() const
{
    for (const SceneObject* up = mParent; up; up = up->mParent) {
        if (up->mFlags & FLAG_HIDDEN)
            return true;
    }
    return false;
}

// Example: showing a parent whose child has FLAG_HIDDEN takes the child into the last branch,
// which keeps it hidden and stops there, so its subtree stays hidden.
void SceneObject::setHidden(bool hidden, bool setOwnFlag)
{
    const bool ancestor = ancestorHidden();
    bool state;
    bool visitChildren;
    if (setOwnFlag) {
        mFlags = hidden ? (mFlags | FLAG_HIDDEN) : (mFlags & ~FLAG_HIDDEN);
        state = ancestor || hidden;
        visitChildren = true;
    } else if (ancestor || hidden) {
        state = true;
        // With an ancestor hidden but hidden false, the descendants are already hidden by that
        // ancestor and are not visited.
        visitChildren = hidden;
    } else {
        // A hidden object's subtree stays hidden whatever is shown above it.
        state = (mFlags & FLAG_HIDDEN) != 0;
        visitChildren = !state;
    }
    if (state != mHidden) {
        mHidden = state;
        hideChanged();
    }
    if (!visitChildren)
        return;
    // A copy: a child's reaction may change the list.
    const std::vector<SmartReference<SceneObject>> children = mChildren;
    for (const SmartReference<SceneObject>& child : children)
        child->setHidden(hidden, false);
}

matrix SceneObject::getWorldTransform() const
{
    // Multiplies from the parent up to the root, so the result is root local times each level down
    // to this local.
    matrix world = mLocalMatrix;
    for (const SceneObject* up = mParent; up; up = up->mParent)
        world = up->mLocalMatrix.mul44(world);
    return world;
}

void SceneObject::setWorldTransform(const matrix& world)
{
    if (mParent) {
        // local = inverse(parent world) times world, so getWorldTransform gives back world.
        matrix inverse = mParent->getWorldTransform();
        inverse.invertAffine();
        mLocalMatrix = inverse.mul44(world);
    } else {
        mLocalMatrix = world;
    }
    checkChildTransforms();
}

void SceneObject::checkChildTransforms()
{
    transformChanged();
    const std::vector<SmartReference<SceneObject>> children = mChildren;
    for (const SmartReference<SceneObject>& child : children)
        child->checkChildTransforms();
}

SmartReference<SceneObject> SceneObject::select(const vect& origin, const vect& direction, float& distance,
                                                bool guidesHidden) const
{
    SmartReference<SceneObject> result;
    for (const SmartReference<SceneObject>& child : mChildren) {
        // Each child starts from the best distance so far; the strict comparison lets the earlier
        // child win a tie, and a child win a tie over this object.
        float nearest = distance;
        SmartReference<SceneObject> hit = child->select(origin, direction, nearest, guidesHidden);
        if (hit && nearest < distance) {
            result = hit;
            distance = nearest;
        }
    }
    // A hidden object still returns hits in its subtree, but is never hit itself.
    if (mHidden)
        return result;
    // The ray is taken into local space, which rayIntersect expects.
    matrix toLocal = getWorldTransform();
    toLocal.invertAffine();
    float own = distance;
    if (rayIntersect(toLocal * origin, toLocal * direction, own, guidesHidden) && own < distance) {
        distance = own;
        result = const_cast<SceneObject*>(this);
    }
    return result;
}

void SceneObject::getBoundsDeep(AxisBounds& bounds, bool includePositions) const
{
    // Hidden objects count as well. Objects without extent add only their world position (column
    // 3), and only when includePositions is set.
    if (const AxisBounds* own = getBounds())
        bounds.enlarge(*own);
    else if (includePositions)
        bounds.enlarge(getWorldTransform().getColumn(3));
    for (const SmartReference<SceneObject>& child : mChildren)
        child->getBoundsDeep(bounds, includePositions);
}

} // namespace vesk
