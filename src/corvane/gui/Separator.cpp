/*
 * Splits height between two stacked controls. A left-button drag moves whole points from one to
 * the other, clamped so the shrinking one keeps the minimum height, then asks the owning
 * auto-layout window to place everything again.
 */
#include "corvane/gui/Separator.h"

#include <cmath>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

// The new height of a separated control, the min corner kept.
void changeHeight(Control* control, float delta)
{
    // A null side is left untouched.
    if (!control)
        return;
    GUIRect bounds = control->getBounds();
    bounds.setHeight(bounds.getHeight() + delta);
    control->setBounds(bounds);
}

} // namespace

Separator::Separator()
{
    mTexture = GUIDraw::createTexture("separator.tga", GUIDraw::defaultTextureDesc());
    mBounds.setHeight(GUIDraw::skinHeight(*mTexture));
}

Separator::~Separator() = default;

void Separator::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    stretchWidth = true;
}

void Separator::drawSelf() const
{
    GUIDraw::skinFrame(*mTexture, GUIRect(mBounds.getX0(), mBounds.getY0(), mBounds.getX1(),
                                          mBounds.getY0() + GUIDraw::skinHeight(*mTexture)));
}

void Separator::mouseDrag(MouseButton button, float, float, float, float dy)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    Control* above = mSeparatedControls[0].get();
    Control* below = mSeparatedControls[1].get();
    // Upwards the control above shrinks, downwards the one below; neither
    // goes under the minimum.
    float d = std::floor(dy);
    // Positive d moves up. With a minimum of 50, below at 80 and dy of -45, d becomes 50 - 80 =
    // -30, so below ends at 50 and above grows by 30. The floor turns -0.3 into -1.
    if (d < 0.0f && below && mMinHeight > below->getBounds().getHeight() + d)
        d = mMinHeight - below->getBounds().getHeight();
    else if (d >= 0.0f && above && mMinHeight > above->getBounds().getHeight() - d)
        d = above->getBounds().getHeight() - mMinHeight;
    // A drag clamped to nothing resizes nothing and skips the relayout.
    if (d == 0.0f)
        return;
    changeHeight(above, -d);
    changeHeight(below, d);
    // Not counted; null leaves the new heights unarranged.
    if (mParentLayout)
        mParentLayout->arrangeElements();
}

void Separator::setMouseOver(bool mouseOver)
{
    setMouseOverCursor(mouseOver, WindowSystem::MOUSE_CURSOR_RESIZE_UP_DOWN);
}

void Separator::setSeparatedControls(SmartReference<Control> above, SmartReference<Control> below, float minHeight)
{
    mSeparatedControls[0] = above;
    mSeparatedControls[1] = below;
    mMinHeight = minHeight;
}

} // namespace vesk
