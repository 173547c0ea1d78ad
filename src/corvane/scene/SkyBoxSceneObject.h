#pragma once

#include "corvane/scene/SceneObject.h"

namespace vesk {

// The scene's image-based sky; every scene has exactly one, built in.
class SkyBoxSceneObject : public SceneObject
{
public:
    static constexpr uint32_t sType = fourCC("SKYO");

    using SceneObject::SceneObject;

    uint32_t getType() const override { return sType; }
};

} // namespace vesk
