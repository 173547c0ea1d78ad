#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/View.h"
#include "corvane/scene/objects/PartsLeftOut.h"
#include "corvane/scene/objects/RefusedBuffers.h"
#include "corvane/scene/objects/SceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "corvane/scene/objects/TransformHandle.h"

namespace vesk {

class CameraSceneObject;
class DocumentSceneObject;
class Light;
class PassedBlocks;
class SkyBoxSceneObject;
struct MeshRenderable;
struct SceneContents;

// The document a user edits: one tree of scene objects under a document
// root, plain pointers to the three objects every scene has, the render
// records of the visible meshes and lights, the selection highlight and the
// counter that numbers objects. It reads and writes the scene file, a
// sequence of blocks: header, materials, then the objects depth-first.
class Scene : public SmartReferenceObject
{
public:
    // Files never nest objects deeper; each level of the tree is a level of
    // recursion in reading, writing, hiding, transforms and picking.
    static constexpr unsigned sMaxDepth = 1000;
    // The application's version, recorded in every file.
    static constexpr int32_t sAppVersion = 2041;

    Scene();
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The default tree: "Scene" with "Sky" and "Main Camera", ids 1 to 3.
    void reset();
    // No tree, no sky, no records, no materials, ids from 1 again.
    void clear();
    // Replaces the tree and finds the document, the sky and the main
    // camera (the last built-in camera) in it.
    void setRoot(const SmartReference<SceneObject>& root);
    // Moves the tree, its records, the objects the transform handle holds,
    // the active sky, the id counter, the path and the cached materials into
    // kept (which must be empty), leaving the
    // scene as clear leaves it; false, with the scene as it was, when memory
    // runs out for the list of materials.
    bool setAside(SceneContents& kept);
    // Clears the scene and moves kept's contents back into it, as they
    // were; the objects allocate nothing to come back.
    void putBack(SceneContents& kept);

    // Depth-first, each object before its children, from start (the root
    // when null); null when none matches or there is no tree.
    SmartReference<SceneObject> findObjectByType(uint32_t type, SceneObject* start = nullptr) const;
    void findObjectsByType(std::vector<SmartReference<SceneObject>>& found, uint32_t type,
                           SceneObject* start = nullptr) const;
    SmartReference<SceneObject> findObjectByID(uint64_t id, SceneObject* start = nullptr) const;
    SmartReference<SceneObject> findObjectByName(const std::string& name, SceneObject* start = nullptr) const;

    // Calls function(SceneObject*) on every object of the subtree, each
    // before its children; the children counted before they are visited.
    // Nothing without a tree.
    template <typename Function>
    void forAllObjects(Function&& function, SceneObject* start = nullptr) const;
    // The same for the objects of one kind, passed as Kind*.
    template <typename Kind, typename Function>
    void forObjects(Function&& function, SceneObject* start = nullptr) const;

    void addObject(const SmartReference<SceneObject>& object);
    // A failed allocation throws std::bad_alloc and leaves the list and its
    // set as they were, so that the importer that catches it can drop what
    // it made.
    void addMeshRenderable(const MeshRenderable* renderable);
    bool removeMeshRenderable(const MeshRenderable* renderable);
    void addLight(const Light* light);
    bool removeLight(const Light* light);
    uint64_t generateID();

    // Test seam: called where the renderable list grows, the place a model
    // of very many meshes first runs out of memory, and where the root's
    // children grow, the last allocation of an import. A test throws
    // std::bad_alloc from it as a failed allocation there would; null for
    // none.
    using AllocationProbe = void (*)();
    static void setAllocationProbe(AllocationProbe probe) { sAllocationProbe = probe; }

    // The view's near plane from the scene's content.
    void findOptimalZPlanes(View& view) const;
    // The union of the renderables' world bounds and the origin.
    void findBounds(AxisBounds& bounds) const;
    // The union of the renderables' world bounds alone, what framing the
    // scene shows; false, with the zero box at the origin, when there are
    // none.
    bool findContentBounds(AxisBounds& bounds) const;

    // A new object of the kind the tag names; null for any other tag.
    SmartReference<SceneObject> allocateObjectByType(uint32_t type);

    // False when a block could not be committed.
    bool write(Serializer& out) const;
    bool writeObject(Serializer& out, const SmartReference<SceneObject>& object) const;
    // False, with a log line and the scene left cleared, for a file that
    // holds no usable tree or ends early, and when memory runs out, which
    // memoryRanOut (when given) then says: an allocation that fails, or a
    // mesh buffer the device refuses for memory under RULE_FAIL. Buffers
    // refused are logged once, with their count.
    bool read(Serializer& in, RefusedBuffers::Rule rule = RefusedBuffers::RULE_FAIL, bool* memoryRanOut = nullptr);
    // One object record and its subtree, attached to the parent when one is
    // given, once it has been read whole; null when the record is missing,
    // names no kind or is cut short, or memory runs out, which memoryRanOut
    // (when given) then says, and nothing of the record is left in the
    // tree. Its mesh objects keep their meshes whatever buffers the device
    // refuses.
    SmartReference<SceneObject> readObject(Serializer& in, const SmartReference<SceneObject>& parent,
                                           bool* memoryRanOut = nullptr);
    // The buffers refused in the read under way, which its mesh objects tell.
    RefusedBuffers& getRefusedBuffers() { return mRefusedBuffers; }
    // What the last read left out while the rest of it read, which its
    // objects tell as they read; empty when it read whole.
    PartsLeftOut& getPartsLeftOut() { return mPartsLeftOut; }
    const PartsLeftOut& getPartsLeftOut() const { return mPartsLeftOut; }

    SmartReference<SceneObject> mRoot;
    DocumentSceneObject* mDocument = nullptr;
    SkyBoxSceneObject* mSky = nullptr;
    CameraSceneObject* mMainCamera = nullptr;
    std::string mPath;
    // Set by the sky object; null draws no image light.
    SmartReference<SkyBoxResource> mActiveSky;
    // In the order they were added; changed only through the add and
    // remove calls, which keep the sets beside them in step.
    std::vector<const MeshRenderable*> mRenderables;
    std::vector<const Light*> mLights;
    std::vector<const MeshRenderable*> mSelectedRenderables;
    double mSelectionTime = 0.0;
    TransformHandle mTransformHandle;
    uint64_t mLastID = 0;

private:
    // What the lists hold, so that adding many objects does not search them.
    std::unordered_set<const MeshRenderable*> mRenderableSet;
    std::unordered_set<const Light*> mLightSet;
    RefusedBuffers mRefusedBuffers;
    PartsLeftOut mPartsLeftOut;
    static AllocationProbe sAllocationProbe;

    enum ReadResult
    {
        READ_OBJECT,
        // The record was there and is consumed, but gives no object.
        READ_SKIPPED,
        // No record: every later search fails as well.
        READ_MISSING,
        READ_TOO_DEEP,
        // The file ends inside a record or before the records it counts.
        READ_TRUNCATED,
        READ_OUT_OF_MEMORY,
    };

    // Empties the render records and the selection highlight.
    void forgetRecords();
    // Trades the tree, its records, the handle's objects, the active sky,
    // the id counter and the path with other's, the materials aside;
    // allocates nothing.
    void swapContents(SceneContents& other);
    template <typename Function>
    static void visit(SceneObject* object, Function& function);
    template <typename Match>
    SmartReference<SceneObject> findFirst(Match match, SceneObject* start) const;

    bool writeMaterials(Serializer& out) const;
    // False, logged, when the list counts more materials than follow it.
    bool readMaterials(Serializer& in);
    // Logs the refusal, naming the file when the stream is one.
    static ReadResult truncated(const Serializer& in);
    // Whether no later record can be read after this result.
    static bool endsTheRead(ReadResult result);
    bool writeRecord(Serializer& out, const SceneObject* object, unsigned depth) const;
    // Header, materials and tree into root, which holds whatever was made
    // of the tree even when the read fails; then the blocks after the tree.
    ReadResult readFile(Serializer& in, PassedBlocks& passed, SmartReference<SceneObject>& root);
    // The record, whose object out holds from the moment it is made,
    // whatever the result, so that a read that fails lets the tree go only
    // once the records are forgotten: one by one, each would be searched
    // for in the lists. The blocks passed over up to its header are settled
    // as the file's; those up to its child count as the record's own.
    ReadResult readRecord(Serializer& in, PassedBlocks& passed, SceneObject* parent, unsigned depth,
                          SmartReference<SceneObject>& out);
    // A subtree read on its own joins the parent with the local transforms
    // it was read with.
    static void joinParent(SceneObject& parent, SceneObject& object);
    ReadResult readChildren(Serializer& in, PassedBlocks& passed, SceneObject* parent, unsigned depth);
};

template <typename Function>
void Scene::visit(SceneObject* object, Function& function)
{
    function(object);
    const size_t count = object->mChildren.size();
    for (size_t i = 0; i < count && i < object->mChildren.size(); ++i) {
        // Held, so that the function may take the child out of the tree.
        const SmartReference<SceneObject> child = object->mChildren[i];
        visit(child.get(), function);
    }
}

template <typename Function>
void Scene::forAllObjects(Function&& function, SceneObject* start) const
{
    SceneObject* from = start ? start : mRoot.get();
    if (from)
        visit(from, function);
}

template <typename Kind, typename Function>
void Scene::forObjects(Function&& function, SceneObject* start) const
{
    forAllObjects(
        [&function](SceneObject* object) {
            if (object->getType() == Kind::sType)
                function(static_cast<Kind*>(object));
        },
        start);
}

template <typename Match>
SmartReference<SceneObject> Scene::findFirst(Match match, SceneObject* start) const
{
    SmartReference<SceneObject> found;
    forAllObjects(
        [&found, &match](SceneObject* object) {
            if (!found && match(*object))
                found = object;
        },
        start);
    return found;
}

} // namespace vesk
