/*
 * Draws a skinned button frame with a centred label and an optional icon, and turns a left press
 * and release into a click. mouseDown arms mPressed, mouseDrag keeps it equal to whether the
 * pointer is inside, and mouseUp raises mCallback only if it is still set. The pressed skin
 * follows the same state.
 */
#include "corvane/gui/Button.h"

#include <cmath>

#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/GUILook.h"

namespace vesk {

Button::Button(const char* label)
{
    mTexture = GUIDraw::createTexture("button.tga", GUIDraw::defaultTextureDesc());
    mPressedTexture = GUIDraw::createTexture("buttonpressed.tga", GUIDraw::defaultTextureDesc());
    setText(label);
}

Button::~Button() = default;

void Button::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    const float fontSize = mFont.getSize();
    // Small buttons are the font size + 2 high, others 1.5 times it. The width is the text plus
    // one height, so a 12-point font gives a small button 14 high and the label + 14 wide.
    height = mSmall ? std::floor(fontSize + 2.0f) : std::floor(1.5f * fontSize);
    width = std::floor(mFont.getStringWidth(mText.c_str(), Font::sNoLimit) + height);
}

void Button::drawSelf() const
{
    GUIRect frame = mBounds;
    applyEnabledLook(frame);
    // The pressed skin shows only while enabled, so a button disabled mid-press looks released.
    GUIDraw::skinFrame(mPressed && mEnabled ? *mPressedTexture : *mTexture, frame);

    const float textWidth = mFont.getStringWidth(mText.c_str(), Font::sNoLimit);
    const float fontSize = mFont.getSize();
    const float iconWidth = mIcon ? GUIDraw::skinWidth(*mIcon) : 0.0f;
    const float iconHeight = mIcon ? GUIDraw::skinHeight(*mIcon) : 0.0f;
    // A tall icon lifts the text so that both stay centred together.
    const float extra = iconHeight > fontSize ? iconHeight - fontSize : 0.0f;
    // Text and icon are centred as one block, and floor snaps the block to whole pixels.
    const float x0 = std::floor(mBounds.getCenterX() - (textWidth + iconWidth) * 0.5f);
    const float y0 = std::floor(mBounds.getCenterY() - (fontSize + extra) * 0.5f);
    GUILook::buttonTextFont(mFont, mEnabled).printAt(x0 + iconWidth, y0 + extra, mText.c_str());
    if (!mIcon)
        return;
    GUIRect icon(x0, y0, x0 + iconWidth, y0 + iconHeight);
    icon.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    applyEnabledLook(icon);
    GUIDraw::skinRect(*mIcon, icon);
}

void Button::mouseDown(MouseButton button, float, float)
{
    if (button == MOUSE_BUTTON_LEFT && mEnabled)
        mPressed = true;
}

void Button::mouseUp(MouseButton button, float, float)
{
    if (button != MOUSE_BUTTON_LEFT || !mPressed)
        return;
    // Cleared before the callback, so a handler sees the button released; a disabled button is
    // released without the event.
    mPressed = false;
    if (mEnabled)
        mCallback.raise(this);
}

void Button::mouseDrag(MouseButton button, float x, float y, float, float)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    makeParentSpace(x, y);
    // Sliding off releases the look and sliding back presses it again. A disabled button never
    // becomes pressed.
    mPressed = mEnabled && mBounds.contains(x, y);
}

} // namespace vesk
