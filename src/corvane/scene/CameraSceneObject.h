#pragma once

#include "corvane/scene/TransformSceneObject.h"

namespace vesk {

// A camera of the scene; the one with the built-in flag is the main camera.
class CameraSceneObject : public TransformSceneObject
{
public:
    static constexpr uint32_t sType = fourCC("CAMO");

    explicit CameraSceneObject(Scene* scene);

    uint32_t getType() const override { return sType; }
};

} // namespace vesk
