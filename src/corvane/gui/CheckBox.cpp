/*
 * Shows a ValueTracker's value as a checked or unchecked skin beside its label, reading and
 * writing it through mConverter as a bool. A left press on an enabled box flips the value and then
 * raises mCallback.
 */
#include "corvane/gui/CheckBox.h"

#include <cmath>

#include "corvane/gui/GUIDraw.h"
#include "cpr/src/Mat.h"

namespace vesk {

CheckBox::CheckBox(const char* label)
{
    mTexture = GUIDraw::createTexture("checkbox.tga", GUIDraw::defaultTextureDesc());
    mCheckedTexture = GUIDraw::createTexture("checkboxchecked.tga", GUIDraw::defaultTextureDesc());
    setText(label);
}

CheckBox::~CheckBox() = default;

void CheckBox::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    ValueTracker::getDesiredSize(width, height, stretchWidth, stretchHeight);
    const float fontSize = mFont.getSize();
    // The width is a gap of 15% of the font size, floored, plus the box skin and the label; a
    // 12-point font gives a gap of floor(1.8) = 1.
    width = std::floor(0.15f * fontSize) + GUIDraw::skinWidth(*mTexture) +
            mFont.getStringWidth(mText.c_str(), Font::sNoLimit);
    height = fontSize;
}

void CheckBox::drawSelf() const
{
    // Read at every draw, so a change made elsewhere shows at once.
    const TextureResource& skin = mConverter->toBool() ? *mCheckedTexture : *mTexture;
    const float boxWidth = GUIDraw::skinWidth(skin);
    const float boxHeight = GUIDraw::skinHeight(skin);
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY0(), 0.0f);
    // The box is centred vertically within the bounds.
    const float gap = (mBounds.getHeight() - boxHeight) * 0.5f;
    GUIRect box(0.0f, gap, boxWidth, gap + boxHeight);
    box.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    applyEnabledLook(box);
    GUIDraw::skinRect(skin, box);
    // Uses the same gap as getDesiredSize, so the label lands in the width that was reserved for
    // it.
    const float labelX = std::floor(0.15f * mFont.getSize()) + boxWidth;
    printLabel(labelX, 0.0f);
    cpr::Mat::pop();
}

void CheckBox::mouseDown(MouseButton button, float, float)
{
    if (button != MOUSE_BUTTON_LEFT || !mEnabled)
        return;
    mConverter->fromBool(!mConverter->toBool());
    // Raised after the write, so handlers read the new value.
    mCallback.raise(this);
}

} // namespace vesk
