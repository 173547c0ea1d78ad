#pragma once

#include "corvane/scene/objects/TransformSceneObject.h"

namespace vesk {

// A transform and children, nothing else: what an import returns and what
// the editor's grouping makes.
class GroupSceneObject final : public TransformSceneObject
{
public:
    static constexpr uint32_t sType = fourCC("GRPO");

    using TransformSceneObject::TransformSceneObject;

    uint32_t getType() const override { return sType; }
};

} // namespace vesk
