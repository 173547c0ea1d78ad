#pragma once

#include "corvane/gui/AutoWindow.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class MaterialResource;
class SceneObject;

// The panel under the outline that shows the controls of the one selected
// object (and, in the material palette, of one material). Its controls hold
// plain pointers into what they show, so it is cleared or refilled before
// that goes.
class PropertiesWindow : public AutoWindow
{
public:
    PropertiesWindow();
    ~PropertiesWindow() override;

    // "No Selection", or "Multiple Selections" when there is more than one.
    void clearProperties(bool noSelection);
    // Null shows "No Selection".
    void setProperties(const SmartReference<SceneObject>& object);
    void setProperties(const SmartReference<MaterialResource>& material);

private:
    // The panel's elements are gone; what fill adds follows.
    template <typename Fill>
    void refill(Fill&& fill);
};

} // namespace vesk
