#include "corvane/scene/objects/Scene.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "corvane/material/frame/Light.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/PassedBlocks.h"
#include "corvane/scene/objects/SceneContents.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"

namespace vesk {

namespace {

constexpr Serializer::FieldLabel sHeaderBlock = Serializer::makeLabel("SHeader");
constexpr Serializer::FieldLabel sVersionField = Serializer::makeLabel("appVers");
constexpr Serializer::FieldLabel sMaterialListBlock = Serializer::makeLabel("SMatList");
constexpr Serializer::FieldLabel sMaterialCountField = Serializer::makeLabel("matCount");
constexpr Serializer::FieldLabel sMaterialBlock = Serializer::makeLabel("SMat");
constexpr Serializer::FieldLabel sNameField = Serializer::makeLabel("name");
constexpr Serializer::FieldLabel sBodyField = Serializer::makeLabel("body");
constexpr Serializer::FieldLabel sObjectListBlock = Serializer::makeLabel("SObjList");
constexpr Serializer::FieldLabel sObjectHeaderBlock = Serializer::makeLabel("SObjHdr");
constexpr Serializer::FieldLabel sTypeField = Serializer::makeLabel("typeID");
constexpr Serializer::FieldLabel sChildrenBlock = Serializer::makeLabel("SChilds");
constexpr Serializer::FieldLabel sCountField = Serializer::makeLabel("count");

// The depth buffer's steps (24 bits), and how finely two surfaces at the
// farthest depth must still be told apart, as a share of that depth.
constexpr float sDepthSteps = 16777216.0f;
constexpr float sFarDepthResolution = 1.0f / 1024.0f;
// With the far plane at infinity a depth d is stored as 1 - near / d, so
// neighbouring steps at d lie d * d / (near * steps) apart: the near plane
// stays at least this share of the farthest depth, and nothing closer to
// the eye is clipped away for the sake of it.
constexpr float sMinNearShare = 1.0f / (sDepthSteps * sFarDepthResolution);

template <typename Kind>
SceneObject* makeObject(Scene* scene)
{
    return new Kind(scene);
}

struct ObjectKind
{
    uint32_t type;
    SceneObject* (*make)(Scene*);
};

const ObjectKind sKinds[] = {
    {DocumentSceneObject::sType, makeObject<DocumentSceneObject>},
    {SkyBoxSceneObject::sType, makeObject<SkyBoxSceneObject>},
    {CameraSceneObject::sType, makeObject<CameraSceneObject>},
    {LightSceneObject::sType, makeObject<LightSceneObject>},
    {MeshSceneObject::sType, makeObject<MeshSceneObject>},
    {GroupSceneObject::sType, makeObject<GroupSceneObject>},
};

// A new built-in object named as every scene names it.
template <typename Kind>
SmartReference<SceneObject> makeBuiltIn(Scene* scene, const char* name)
{
    SmartReference<SceneObject> object = new Kind(scene);
    object->mName = name;
    object->mFlags |= SceneObject::FLAG_BUILTIN;
    return object;
}

unsigned depthOf(const SceneObject* object)
{
    unsigned depth = 0;
    for (; object; object = object->mParent)
        ++depth;
    return depth;
}

} // namespace

Scene::Scene()
{
    reset();
}

Scene::~Scene()
{
    // Mesh and light objects unregister as they die, so the tree goes while
    // the records still exist, emptied first so that nothing is searched.
    forgetRecords();
    mRoot = nullptr;
    mDocument = nullptr;
    mSky = nullptr;
    mMainCamera = nullptr;
}

void Scene::reset()
{
    clear();
    const SmartReference<SceneObject> root = makeBuiltIn<DocumentSceneObject>(this, "Scene");
    root->addChild(makeBuiltIn<SkyBoxSceneObject>(this, "Sky").get());
    root->addChild(makeBuiltIn<CameraSceneObject>(this, "Main Camera").get());
    setRoot(root);
    // Meshes without a material of their own share it; the cache keeps it.
    MaterialResource::create(nullptr, nullptr);
}

void Scene::clear()
{
    mTransformHandle.detach();
    forgetRecords();
    setRoot(nullptr);
    mActiveSky = nullptr;
    mSelectionTime = 0.0;
    mPath.clear();
    mLastID = 0;
    Resource::clearCache(MaterialResource::sType);
}

// Before a tree goes: its objects then find nothing to take out of the
// lists one by one, which would move the rest of a list each time.
void Scene::forgetRecords()
{
    mRenderables.clear();
    mRenderableSet.clear();
    mLights.clear();
    mLightSet.clear();
    mSelectedRenderables.clear();
}

void Scene::setRoot(const SmartReference<SceneObject>& root)
{
    mDocument = nullptr;
    mSky = nullptr;
    mMainCamera = nullptr;
    mRoot = root;
    mDocument = static_cast<DocumentSceneObject*>(findObjectByType(DocumentSceneObject::sType).get());
    mSky = static_cast<SkyBoxSceneObject*>(findObjectByType(SkyBoxSceneObject::sType).get());
    forObjects<CameraSceneObject>([this](CameraSceneObject* camera) {
        if (camera->mFlags & SceneObject::FLAG_BUILTIN)
            mMainCamera = camera;
    });
}

bool Scene::setAside(SceneContents& kept)
{
    try {
        SmartReference<SmartReferenceObject> cursor;
        const char* key = nullptr;
        while (Resource* resource = Resource::iterate(cursor, &key)) {
            if (resource->getType() == MaterialResource::sType)
                kept.mMaterials.emplace_back(key, resource);
        }
    } catch (const std::bad_alloc&) {
        kept.mMaterials.clear();
        return false;
    }
    swapContents(kept);
    clear();
    return true;
}

void Scene::putBack(SceneContents& kept)
{
    clear();
    swapContents(kept);
    // The keys come back as they were: a cache entry is a few bytes, and
    // the memory the failed read took is free again. Without them the
    // objects keep their materials, but a save would not name them.
    try {
        for (const auto& [key, material] : kept.mMaterials)
            Resource::store(material.get(), key.c_str());
    } catch (const std::bad_alloc&) {
        Log::error("cannot cache the scene's materials again, out of memory");
    }
    kept.mMaterials.clear();
}

void Scene::swapContents(SceneContents& other)
{
    SmartReference<SceneObject> root = std::move(other.mRoot);
    other.mRoot = std::move(mRoot);
    std::swap(other.mRenderables, mRenderables);
    std::swap(other.mLights, mLights);
    std::swap(other.mSelectedRenderables, mSelectedRenderables);
    std::swap(other.mRenderableSet, mRenderableSet);
    std::swap(other.mLightSet, mLightSet);
    std::swap(other.mActiveSky, mActiveSky);
    std::swap(other.mSelectionTime, mSelectionTime);
    std::swap(other.mLastID, mLastID);
    std::swap(other.mPath, mPath);
    std::swap(other.mHandleAttached, mTransformHandle.mAttached);
    std::swap(other.mHandleFrame, mTransformHandle.mFrame);
    setRoot(root);
}

SmartReference<SceneObject> Scene::findObjectByType(uint32_t type, SceneObject* start) const
{
    return findFirst([type](const SceneObject& object) { return object.getType() == type; }, start);
}

void Scene::findObjectsByType(std::vector<SmartReference<SceneObject>>& found, uint32_t type,
                              SceneObject* start) const
{
    forAllObjects(
        [&found, type](SceneObject* object) {
            if (object->getType() == type)
                found.emplace_back(object);
        },
        start);
}

SmartReference<SceneObject> Scene::findObjectByID(uint64_t id, SceneObject* start) const
{
    return findFirst([id](const SceneObject& object) { return object.mUID == id; }, start);
}

SmartReference<SceneObject> Scene::findObjectByName(const std::string& name, SceneObject* start) const
{
    return findFirst([&name](const SceneObject& object) { return object.mName == name; }, start);
}

void Scene::addObject(const SmartReference<SceneObject>& object)
{
    if (!object || !mRoot)
        return;
    if (sAllocationProbe)
        sAllocationProbe();
    mRoot->addChild(object.get());
}

Scene::AllocationProbe Scene::sAllocationProbe = nullptr;

void Scene::addMeshRenderable(const MeshRenderable* renderable)
{
    if (!renderable || mRenderableSet.count(renderable) != 0)
        return;
    // The list grows before the set takes the entry: removal trusts that
    // what the set holds is in the list.
    if (sAllocationProbe)
        sAllocationProbe();
    mRenderables.push_back(renderable);
    try {
        mRenderableSet.insert(renderable);
    } catch (const std::bad_alloc&) {
        mRenderables.pop_back();
        throw;
    }
}

bool Scene::removeMeshRenderable(const MeshRenderable* renderable)
{
    if (!mSelectedRenderables.empty())
        mSelectedRenderables.erase(std::remove(mSelectedRenderables.begin(), mSelectedRenderables.end(), renderable),
                                   mSelectedRenderables.end());
    if (mRenderableSet.erase(renderable) == 0)
        return false;
    mRenderables.erase(std::find(mRenderables.begin(), mRenderables.end(), renderable));
    return true;
}

void Scene::addLight(const Light* light)
{
    if (light && mLightSet.insert(light).second)
        mLights.push_back(light);
}

bool Scene::removeLight(const Light* light)
{
    if (mLightSet.erase(light) == 0)
        return false;
    mLights.erase(std::find(mLights.begin(), mLights.end(), light));
    return true;
}

uint64_t Scene::generateID()
{
    return ++mLastID;
}

void Scene::findOptimalZPlanes(View& view) const
{
    if (mRenderables.empty() && mLights.empty())
        return;
    // The view looks along its negative Z axis; a point p lies at depth
    // d . p + c.
    vect forward = view.mTransform.getColumn(2) * -1.0f;
    forward.setUnit();
    const float offset = -forward.dot(view.mTransform.getColumn(3));
    float nearest = MathUtil::Infinityf;
    float farthest = -MathUtil::Infinityf;
    // Depths from the eye; what lies wholly behind it has no say.
    auto widen = [&](float low, float high) {
        if (high <= 0.0f)
            return;
        farthest = std::max(farthest, high);
        nearest = std::min(nearest, low);
    };
    for (const MeshRenderable* renderable : mRenderables) {
        float low = 0.0f;
        float high = 0.0f;
        renderable->mWorldBounds.getExtents(forward, low, high);
        widen(low + offset, high + offset);
    }
    // Lights and the other cameras count with their positions.
    auto widenPoint = [&](const matrix& placed) {
        const float depth = forward.dot(placed.getColumn(3)) + offset;
        widen(depth, depth);
    };
    for (const Light* light : mLights)
        widenPoint(light->mWorldMatrix);
    // A camera's view mirrors its world transform; the one being rendered
    // from is the camera whose transform is the view's.
    forObjects<CameraSceneObject>([&](CameraSceneObject* camera) {
        const matrix placed = camera->getWorldTransform();
        if (std::memcmp(placed.m, view.mTransform.m, sizeof(placed.m)) != 0)
            widenPoint(placed);
    });
    if (farthest > 0.0f)
        view.mNearPlane = std::max(0.5f * nearest, sMinNearShare * farthest);
}

void Scene::findBounds(AxisBounds& bounds) const
{
    findContentBounds(bounds);
    bounds.enlarge(AxisBounds());
}

bool Scene::findContentBounds(AxisBounds& bounds) const
{
    bounds = mRenderables.empty() ? AxisBounds() : AxisBounds::empty();
    for (const MeshRenderable* renderable : mRenderables)
        bounds.enlarge(renderable->mWorldBounds);
    return !mRenderables.empty();
}

SmartReference<SceneObject> Scene::allocateObjectByType(uint32_t type)
{
    for (const ObjectKind& kind : sKinds) {
        if (kind.type == type)
            return kind.make(this);
    }
    return nullptr;
}

bool Scene::write(Serializer& out) const
{
    WriteBlock header(sHeaderBlock, out);
    header.write(sVersionField, &sAppVersion, 1);
    bool written = header.commit();
    written = writeMaterials(out) && written;
    written = WriteBlock(sObjectListBlock, out).commit() && written;
    return writeObject(out, mRoot) && written;
}

bool Scene::writeMaterials(Serializer& out) const
{
    // Every material of the cache, in key order, under its key.
    std::vector<std::pair<std::string, SmartReference<MaterialResource>>> materials;
    SmartReference<SmartReferenceObject> cursor;
    const char* key = nullptr;
    while (Resource* resource = Resource::iterate(cursor, &key)) {
        if (resource->getType() == MaterialResource::sType)
            materials.emplace_back(key, static_cast<MaterialResource*>(resource));
    }
    const uint32_t count = static_cast<uint32_t>(materials.size());
    WriteBlock list(sMaterialListBlock, out);
    list.write(sMaterialCountField, &count, 1);
    bool written = list.commit();
    for (const auto& [name, material] : materials) {
        const std::string body = material->toString();
        WriteBlock block(sMaterialBlock, out);
        block.write(sNameField, &name, 1);
        block.write(sBodyField, &body, 1);
        written = block.commit() && written;
    }
    return written;
}

bool Scene::writeObject(Serializer& out, const SmartReference<SceneObject>& object) const
{
    return !object || writeRecord(out, object.get(), depthOf(object->mParent));
}

bool Scene::writeRecord(Serializer& out, const SceneObject* object, unsigned depth) const
{
    if (depth >= sMaxDepth) {
        Log::error("scene tree deeper than %u levels cannot be written", sMaxDepth);
        return false;
    }
    const uint32_t type = object->getType();
    WriteBlock header(sObjectHeaderBlock, out);
    header.write(sTypeField, &type, 1);
    bool written = header.commit();
    written = object->write(out) && written;
    const uint32_t count = static_cast<uint32_t>(object->mChildren.size());
    WriteBlock children(sChildrenBlock, out);
    children.write(sCountField, &count, 1);
    written = children.commit() && written;
    for (const SmartReference<SceneObject>& child : object->mChildren) {
        if (!writeRecord(out, child.get(), depth + 1))
            return false;
    }
    return written;
}

bool Scene::read(Serializer& in, RefusedBuffers::Rule rule, bool* memoryRanOut)
{
    if (memoryRanOut)
        *memoryRanOut = false;
    clear();
    mRefusedBuffers = RefusedBuffers(rule);
    mPartsLeftOut = PartsLeftOut();
    SmartReference<SceneObject> root;
    ReadResult result = READ_OUT_OF_MEMORY;
    try {
        PassedBlocks passed(in);
        result = readFile(in, passed, root);
    } catch (const std::bad_alloc&) {
        // Whatever was made of the tree is in root: it goes after the
        // records, below.
    }
    const char* path = in.getStream().getPath();
    mRefusedBuffers.log(path);
    if (result != READ_OBJECT) {
        clear();
        root = nullptr;
        if (result == READ_OUT_OF_MEMORY) {
            Log::error("%s%scannot read scene file, out of memory", path ? path : "", path ? ": " : "");
            if (memoryRanOut)
                *memoryRanOut = true;
        }
        return false;
    }
    setRoot(root);
    // The editor relies on these three in every scene it holds; it never
    // writes a file without them, as built-ins cannot be deleted.
    if (!mDocument || !mSky || !mMainCamera) {
        Log::error("scene file lacks its document, sky or main camera (invalid file?)");
        clear();
        return false;
    }
    if (!mPartsLeftOut.empty())
        Log::error("%s%sscene file read in part: %u part%s left out", path ? path : "", path ? ": " : "",
                   mPartsLeftOut.count(), mPartsLeftOut.count() == 1 ? "" : "s");
    return true;
}

Scene::ReadResult Scene::readFile(Serializer& in, PassedBlocks& passed, SmartReference<SceneObject>& root)
{
    ReadBlock header(sHeaderBlock, in);
    if (!header.found()) {
        Log::error("cannot find scene file header (invalid file?)");
        return READ_MISSING;
    }
    int32_t version = 0;
    header.read(sVersionField, &version, 1);
    if (!readMaterials(in))
        return READ_TRUNCATED;
    const ReadResult result =
        ReadBlock(sObjectListBlock, in).found() ? readRecord(in, passed, nullptr, 0, root) : READ_MISSING;
    if (result == READ_OBJECT) {
        in.passRest();
        passed.settle(mPartsLeftOut);
    }
    if (result == READ_OBJECT || endsTheRead(result))
        return result;
    Log::error("could not read any objects out of scene file (invalid file?)");
    return READ_MISSING;
}

bool Scene::endsTheRead(ReadResult result)
{
    return result == READ_TOO_DEEP || result == READ_TRUNCATED || result == READ_OUT_OF_MEMORY;
}

Scene::ReadResult Scene::truncated(const Serializer& in)
{
    const char* path = in.getStream().getPath();
    Log::error("%s%sscene file is truncated or damaged (invalid file?)", path ? path : "", path ? ": " : "");
    return READ_TRUNCATED;
}

bool Scene::readMaterials(Serializer& in)
{
    ReadBlock list(sMaterialListBlock, in);
    if (!list.found())
        return true;
    uint32_t count = 0;
    list.read(sMaterialCountField, &count, 1);
    // A missing block makes every later search fail as well: the file ended
    // before the count it gave.
    for (uint32_t i = 0; i < count; ++i) {
        ReadBlock block(sMaterialBlock, in);
        if (!block.found()) {
            truncated(in);
            return false;
        }
        std::string name;
        if (!block.read(sNameField, &name, 1)) {
            mPartsLeftOut.note("a material without its name");
            continue;
        }
        // Every material is written once, under its own name: a second of
        // a name is a damaged one, which the first keeps out of the cache.
        if (Resource::get(name.c_str(), MaterialResource::sType)) {
            mPartsLeftOut.note("a second material", name);
            continue;
        }
        std::string body;
        const bool hasBody = block.read(sBodyField, &body, 1);
        uint32_t linesLeftOut = 0;
        MaterialResource::create(name.c_str(), hasBody ? body.c_str() : nullptr, in.getStream().getPath(),
                                 &linesLeftOut);
        if (!hasBody)
            mPartsLeftOut.note("the material", name);
        else if (linesLeftOut > 0)
            mPartsLeftOut.note("part of the material", name);
    }
    return true;
}

SmartReference<SceneObject> Scene::readObject(Serializer& in, const SmartReference<SceneObject>& parent,
                                              bool* memoryRanOut)
{
    if (memoryRanOut)
        *memoryRanOut = false;
    mRefusedBuffers = RefusedBuffers(RefusedBuffers::RULE_KEEP_MESHES);
    mPartsLeftOut = PartsLeftOut();
    SmartReference<SceneObject> object;
    ReadResult result = READ_OUT_OF_MEMORY;
    try {
        // Read apart from the parent, so that a record that fails leaves
        // nothing of itself in the scene's tree.
        PassedBlocks passed(in);
        result = readRecord(in, passed, nullptr, depthOf(parent.get()), object);
        passed.settle(mPartsLeftOut);
        if (result == READ_OBJECT && parent)
            joinParent(*parent, *object);
    } catch (const std::bad_alloc&) {
        // What was made of the record goes with object, below.
    }
    const char* path = in.getStream().getPath();
    mRefusedBuffers.log(path);
    if (result == READ_OBJECT)
        return object;
    if (object && object->mParent)
        object->mParent->removeChild(object.get());
    if (result == READ_OUT_OF_MEMORY) {
        Log::error("%s%scannot read scene object, out of memory", path ? path : "", path ? ": " : "");
        if (memoryRanOut)
            *memoryRanOut = true;
    }
    return nullptr;
}

void Scene::joinParent(SceneObject& parent, SceneObject& object)
{
    // The record holds the local transform, which the parent's keeps;
    // addChild would keep the world transform instead.
    const matrix local = object.mLocalMatrix;
    parent.addChild(&object);
    object.mLocalMatrix = local;
    object.checkChildTransforms();
}

Scene::ReadResult Scene::readRecord(Serializer& in, PassedBlocks& passed, SceneObject* parent, unsigned depth,
                                    SmartReference<SceneObject>& out)
{
    out = nullptr;
    if (depth >= sMaxDepth) {
        Log::error("scene tree deeper than %u levels (invalid file?)", sMaxDepth);
        return READ_TOO_DEEP;
    }
    ReadBlock header(sObjectHeaderBlock, in);
    if (!header.found())
        return READ_MISSING;
    passed.settle(mPartsLeftOut);
    uint32_t type = 0;
    if (!header.read(sTypeField, &type, 1)) {
        mPartsLeftOut.note("an object record without its type");
        // Its blocks are passed over by the next search.
        passed.excuse();
        return READ_SKIPPED;
    }
    SmartReference<SceneObject> object = allocateObjectByType(type);
    if (!object) {
        Log::info("unknown object type (%c%c%c%c) found! object will be skipped.", char(type >> 24),
                  char(type >> 16), char(type >> 8), char(type));
        mPartsLeftOut.note("an object of unknown type",
                           std::string{char(type >> 24), char(type >> 16), char(type >> 8), char(type)});
        // Its own blocks are passed over by the next search; its children
        // join its parent, so every later record keeps its place.
        passed.excuse();
        const ReadResult children = readChildren(in, passed, parent, depth + 1);
        return children == READ_OBJECT ? READ_SKIPPED : children;
    }
    out = object;
    if (parent)
        parent->addChild(object.get());
    const uint32_t partsBefore = mPartsLeftOut.count();
    object->read(in);
    // A part the object lost may leave its blocks behind.
    if (mPartsLeftOut.count() != partsBefore)
        passed.excuse();
    if (mRefusedBuffers.stopsTheRead()) {
        // The whole read fails: the records go first, so that the tree
        // then goes at once.
        forgetRecords();
        return READ_OUT_OF_MEMORY;
    }
    mLastID = std::max(mLastID, object->mUID);
    object->setHidden((object->mFlags & SceneObject::FLAG_HIDDEN) != 0, false);
    const ReadResult children = readChildren(in, passed, object.get(), depth + 1);
    if (children != READ_OBJECT) {
        // Nothing of a refused tree stays behind in the parent.
        if (parent)
            parent->removeChild(object.get());
        return children;
    }
    return READ_OBJECT;
}

Scene::ReadResult Scene::readChildren(Serializer& in, PassedBlocks& passed, SceneObject* parent, unsigned depth)
{
    // Every record ends with its child count, so a record without one, or
    // fewer records than it counts, is a file that ends early: every later
    // search would fail too.
    ReadBlock block(sChildrenBlock, in);
    if (!block.found())
        return truncated(in);
    passed.settle(mPartsLeftOut);
    uint32_t count = 0;
    block.read(sCountField, &count, 1);
    for (uint32_t i = 0; i < count; ++i) {
        SmartReference<SceneObject> child;
        const ReadResult result = readRecord(in, passed, parent, depth, child);
        if (result == READ_MISSING)
            return truncated(in);
        if (endsTheRead(result))
            return result;
    }
    return READ_OBJECT;
}

} // namespace vesk
