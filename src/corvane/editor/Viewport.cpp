/*
 * The camera is read from the editor's current scene on each call and is never cached.
 */
#include "corvane/editor/Viewport.h"

#include "corvane/editor/Editor.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

CameraSceneObject* Viewport::getCurrentCamera() const
{
    return mEditor->mScene->mMainCamera;
}

} // namespace vesk
