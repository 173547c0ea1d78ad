#pragma once

#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/import/ImportFailure.h"
#include "corvane/scene/objects/RefusedBuffers.h"

namespace vesk {

class CameraSceneObject;
class FileStream;
class Scene;
class SceneObject;
class Stream;

// The steps by which the editor brings files into a scene, kept in one
// place so that the tools which draw what the editor would show read and
// import exactly as it does.
class SceneFile
{
public:
    // Opens a scene file for reading; false, with the log line, when it
    // cannot be opened.
    static bool open(FileStream& stream, const char* path);
    // Texture and mesh paths in a scene file are relative to its folder:
    // that folder becomes the project folder before a read or a write.
    static void useFolderOf(const char* path);
    // Reads a scene's bytes over the scene; false leaves it cleared, and
    // memoryRanOut (when given) says whether memory ran out, under the rule
    // for mesh buffers refused for memory (Scene::read).
    static bool read(Scene& scene, Stream& stream, RefusedBuffers::Rule rule = RefusedBuffers::RULE_FAIL,
                     bool* memoryRanOut = nullptr);
    // The model file's objects as one group appended to the scene's root.
    // A scene that held no mesh before is framed by the camera, when there
    // is one. Null, with a log line, when the file does not read, holds
    // nothing to draw (no mesh has a triangle with an area) or memory runs
    // out; the scene is then unchanged, and failure, when given, says why.
    static SmartReference<SceneObject> importModel(Scene& scene, const char* path, int tangentMethod,
                                                   CameraSceneObject* camera, ImportFailure* failure = nullptr);
};

} // namespace vesk
