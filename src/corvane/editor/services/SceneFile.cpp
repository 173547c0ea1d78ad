#include "corvane/editor/services/SceneFile.h"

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

bool SceneFile::open(FileStream& stream, const char* path)
{
    if (stream.open(path, FileStream::OPEN_MODE_READ))
        return true;
    Log::error("cannot open scene file %s", path ? path : "(null)");
    return false;
}

void SceneFile::useFolderOf(const char* path)
{
    FileSystem::setProjectDirectory(FileSystem::getDirectoryOf(path).c_str());
}

bool SceneFile::read(Scene& scene, Stream& stream)
{
    Serializer in(stream);
    return scene.read(in);
}

SmartReference<SceneObject> SceneFile::importModel(Scene& scene, const char* path, int tangentMethod,
                                                   CameraSceneObject* camera)
{
    const SmartReference<SceneObject> group = ModelLoader::readFile(path, &scene, tangentMethod);
    if (!group)
        return group;
    std::vector<SmartReference<SceneObject>> meshes;
    scene.findObjectsByType(meshes, MeshSceneObject::sType);
    scene.addObject(group);
    if (meshes.empty() && camera) {
        AxisBounds bounds;
        scene.findContentBounds(bounds);
        camera->frameBounds(bounds);
    }
    return group;
}

} // namespace vesk
