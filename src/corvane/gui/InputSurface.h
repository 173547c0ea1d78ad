#pragma once

#include <cstdint>

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"

namespace vesk {

// An invisible control that hands raw mouse events to its owner: it records
// each event's button, window position and movement, then raises the
// matching callback with itself as sender, where the owner reads them. It
// also keeps the held modifiers (1 Shift, 2 Ctrl, 4 Alt, 8 Cmd, unfolded;
// compare them through ModifierMask) fresh every frame.
class InputSurface : public Control
{
public:
    InputSurface() = default;

    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    void mouseMove(float x, float y, float dx, float dy) override;
    void checkShortcutSelf(const Input& input) override;

    ControlCallback mOnMouseDown;
    ControlCallback mOnMouseUp;
    ControlCallback mOnMouseDrag;
    ControlCallback mOnMouseMove;
    MouseButton mButton = MOUSE_BUTTON_LEFT;
    float mX = 0.0f;
    float mY = 0.0f;
    float mDX = 0.0f;
    float mDY = 0.0f;
    uint16_t mModifiers = 0;

private:
    void record(float x, float y, float dx, float dy);
};

} // namespace vesk
