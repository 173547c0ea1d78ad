#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"

namespace vesk {

class AutoWindow;
class Scene;
class Serializer;

// A node of the scene tree. Parents own their children through counted
// references; the back link to the parent is plain, so an object taken out
// of the tree lives on detached while anything else holds it. The order of
// the children is the order of the outliner, of the file and of every walk.
class SceneObject : public SmartReferenceObject
{
public:
    enum Flags : uint32_t
    {
        FLAG_COLLAPSED = 1,
        FLAG_BUILTIN = 2,
        FLAG_TRANSFORMABLE = 4,
        FLAG_HIDDEN = 8,
        // Set on every object only while the editor duplicates: the copy
        // must neither take the original's id nor become a built-in.
        FLAG_NO_UID = 0x80000000u,
    };

    explicit SceneObject(Scene* scene);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual uint32_t getType() const = 0;
    // The world transform may have changed.
    virtual void transformChanged() {}
    // mHidden has changed.
    virtual void hideChanged() {}
    // World bounds, or null for an object without extent.
    virtual const AxisBounds* getBounds() const { return nullptr; }
    // A ray in the object's local space; on a hit the distance is set.
    virtual bool rayIntersect(const vect& origin, const vect& direction, float& distance, bool guidesHidden) const;
    // Adds the object's property controls to the properties panel.
    virtual void placeGUI(AutoWindow* panel) { static_cast<void>(panel); }
    // The object's blocks: "SObject" first, then each kind's own. False when
    // a block could not be committed.
    virtual bool write(Serializer& out) const;
    virtual void read(Serializer& in);

    void addChild(SceneObject* child);
    // Inserts before position index (counted without the child), moving a
    // child that is already in the list; appends past the end. The object
    // itself or one of its ancestors is refused.
    void addChild(SceneObject* child, unsigned index);
    // Keeps the world transform; does not add the object to the new
    // parent's list (addChild does).
    void setParent(SceneObject* parent);
    bool removeChild(SceneObject* child);
    SmartReference<SceneObject> findChild(const std::string& name) const;

    // Brings mHidden in line with the own and the ancestors' FLAG_HIDDEN;
    // with setOwnFlag the own flag becomes `hidden` first.
    void setHidden(bool hidden, bool setOwnFlag);

    matrix getWorldTransform() const;
    void setWorldTransform(const matrix& world);
    // transformChanged on the object and every descendant, parents first.
    void checkChildTransforms();

    // The nearest object of the subtree hit by the world-space ray (origin
    // w = 1, direction w = 0); the distance enters as the farthest distance
    // of interest and leaves as that of the hit.
    SmartReference<SceneObject> select(const vect& origin, const vect& direction, float& distance,
                                       bool guidesHidden) const;

    void getBoundsDeep(AxisBounds& bounds, bool includePositions) const;

    Scene* mScene;
    SceneObject* mParent = nullptr;
    std::vector<SmartReference<SceneObject>> mChildren;
    std::string mName;
    uint64_t mUID;
    matrix mLocalMatrix;
    uint32_t mFlags = 0;
    bool mHidden = false;

private:
    bool isDescendantOf(const SceneObject* ancestor) const;
    bool ancestorHidden() const;
    bool hasChild(const SceneObject* child) const;
};

} // namespace vesk
