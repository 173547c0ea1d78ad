#include "corvane/scene/CameraSceneObject.h"

namespace vesk {

CameraSceneObject::CameraSceneObject(Scene* scene) : TransformSceneObject(scene)
{
    // Cameras are placed by looking through them, rarely by numbers.
    mTransformDrawerClosed = true;
}

} // namespace vesk
