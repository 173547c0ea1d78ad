#pragma once

#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/objects/TransformSceneObject.h"

namespace vesk {

// A direct light of the scene. Its light record is registered with the scene
// for the renderer exactly while the object is not hidden, from construction
// on, before the object joins a tree.
class LightSceneObject : public TransformSceneObject
{
public:
    static constexpr uint32_t sType = fourCC("LITO");

    explicit LightSceneObject(Scene* scene);
    ~LightSceneObject() override;

    uint32_t getType() const override { return sType; }
    void transformChanged() override;
    void hideChanged() override;
    // Only while the guides are shown, and only rays heading towards the light.
    bool rayIntersect(const vect& origin, const vect& direction, float& distance, bool guidesHidden) const override;
    // The transform, then the "Light", "Spot" and "Gel" drawers.
    void placeGUI(AutoWindow* panel) override;
    // "LightSO" after the base blocks.
    bool write(Serializer& out) const override;
    void read(Serializer& in) override;

    // Made with the object and never replaced.
    const SmartReference<Light> mLight;
};

} // namespace vesk
