/*
 * Each mouse handler stores the button (on press, release and drag only), the position and the
 * movement in the public fields before raising its callback, so the owner reads them in its
 * handler. Press and release store zero movement.
 */
#include "corvane/gui/InputSurface.h"

#include "corvane/gui/KeyShortcut.h"

namespace vesk {

void InputSurface::mouseDown(MouseButton button, float x, float y)
{
    mButton = button;
    record(x, y, 0.0f, 0.0f);
    mOnMouseDown.raise(this);
}

void InputSurface::mouseUp(MouseButton button, float x, float y)
{
    mButton = button;
    record(x, y, 0.0f, 0.0f);
    mOnMouseUp.raise(this);
}

void InputSurface::mouseDrag(MouseButton button, float x, float y, float dx, float dy)
{
    mButton = button;
    record(x, y, dx, dy);
    mOnMouseDrag.raise(this);
}

void InputSurface::mouseMove(float x, float y, float dx, float dy)
{
    record(x, y, dx, dy);
    mOnMouseMove.raise(this);
}

void InputSurface::checkShortcutSelf(const Input& input)
{
    // Replaces only the four modifier bits, keeping any other bits of mModifiers.
    mModifiers = static_cast<uint16_t>((mModifiers & ~KeyShortcut::KEY_SHORTCUT_MODIFIERS) | KeyShortcut::heldModifiers(input));
}

void InputSurface::record(float x, float y, float dx, float dy)
{
    mX = x;
    mY = y;
    mDX = dx;
    mDY = dy;
}

} // namespace vesk
