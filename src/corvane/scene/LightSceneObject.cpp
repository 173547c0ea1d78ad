#include "corvane/scene/LightSceneObject.h"

namespace vesk {

LightSceneObject::LightSceneObject(Scene* scene) : TransformSceneObject(scene)
{
    // Lights are placed on the sky or dragged, rarely by numbers.
    mTransformDrawerClosed = true;
}

} // namespace vesk
