#pragma once

#include "corvane/scene/TransformSceneObject.h"

namespace vesk {

// A mesh placed in the scene.
class MeshSceneObject : public TransformSceneObject
{
public:
    static constexpr uint32_t sType = fourCC("MSHO");

    using TransformSceneObject::TransformSceneObject;

    uint32_t getType() const override { return sType; }
};

} // namespace vesk
