/*
 * Opens, reads and imports scene content the way the editor does. open and useFolderOf prepare a
 * file, and read deserializes a stream into the scene through a Serializer. importModel loads a
 * model through ModelLoader, refuses one with nothing to draw, and appends it to the scene, taking
 * it back out if memory runs out.
 */
#include "corvane/editor/services/SceneFile.h"

#include <new>
#include <vector>

#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

namespace {

// True when this object or any descendant is a mesh object with a mesh, a triangle with area and a
// device mesh buffer; the search is depth first and stops at the first match.
bool holdsSomethingToDraw(const SceneObject& object)
{
    // A mesh the device took no buffer for is not drawn, whatever it holds.
    if (object.getType() == MeshSceneObject::sType) {
        const MeshSceneObject& meshObject = static_cast<const MeshSceneObject&>(object);
        const SmartReference<Mesh>& mesh = meshObject.mMesh;
        if (mesh && mesh->hasTriangleWithArea() && meshObject.getRenderable()->mMeshBuffer)
            return true;
    }
    for (const SmartReference<SceneObject>& child : object.mChildren)
        if (holdsSomethingToDraw(*child))
            return true;
    return false;
}

} // namespace

bool SceneFile::open(FileStream& stream, const char* path)
{
    if (stream.open(path, FileStream::OPEN_MODE_READ))
        return true;
    // A null path is logged as "(null)" rather than passed to the format.
    Log::error("cannot open scene file %s", path ? path : "(null)");
    return false;
}

void SceneFile::useFolderOf(const char* path)
{
    FileSystem::setProjectDirectory(FileSystem::getDirectoryOf(path).c_str());
}

bool SceneFile::read(Scene& scene, Stream& stream, RefusedBuffers::Rule rule, bool* memoryRanOut)
{
    Serializer in(stream);
    return scene.read(in, rule, memoryRanOut);
}

SmartReference<SceneObject> SceneFile::importModel(Scene& scene, const char* path, int tangentMethod,
                                                   CameraSceneObject* camera, ImportFailure* failure)
{
    const SmartReference<SceneObject> group = ModelLoader::readFile(path, &scene, tangentMethod, failure);
    if (!group)
        return group;
    // The loader keeps an empty group; an import would add nothing to see.
    if (!holdsSomethingToDraw(*group)) {
        Log::error("model %s holds nothing to draw", path);
        if (failure)
            *failure = ImportFailure{ImportFailure::REASON_NOTHING_TO_DRAW, 0};
        return SmartReference<SceneObject>();
    }
    // Meshes are gathered before the group is added, so an empty list means the scene held no mesh
    // before this import.
    std::vector<SmartReference<SceneObject>> meshes;
    try {
        scene.findObjectsByType(meshes, MeshSceneObject::sType);
        scene.addObject(group);
    } catch (const std::bad_alloc&) {
        // As memory that runs out in the loader: the group goes, and with it
        // whatever of it the scene took.
        if (group->mParent)
            group->mParent->removeChild(group.get());
        return ModelLoader::ranOutOfMemory(path, failure);
    }
    // The camera is framed only on the first import into a scene without meshes: a second import
    // leaves the view where it is.
    if (meshes.empty() && camera) {
        AxisBounds bounds;
        scene.findContentBounds(bounds);
        camera->frameBounds(bounds);
    }
    return group;
}

} // namespace vesk
