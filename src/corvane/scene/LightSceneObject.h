#pragma once

#include "corvane/scene/TransformSceneObject.h"

namespace vesk {

// A direct light of the scene.
class LightSceneObject : public TransformSceneObject
{
public:
    static constexpr uint32_t sType = fourCC("LITO");

    explicit LightSceneObject(Scene* scene);

    uint32_t getType() const override { return sType; }
};

} // namespace vesk
