#pragma once

#include "corvane/gui/Control.h"

namespace vesk {

// The capture settings window: holds its place among the editor's
// children, hidden until the capture menu shows it, and hears when the
// scene was replaced; its controls come later.
class CaptureWindow : public Control
{
public:
    void sceneChanged() {}
};

} // namespace vesk
