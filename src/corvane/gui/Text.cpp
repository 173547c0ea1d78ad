/*
 * Shows the control's text as a label: its desired size is the text's unbounded extent, drawing
 * places the first line at the top of the bounds, and wrapToWidth sets the font's wrap to the
 * current width.
 */
#include "corvane/gui/Text.h"

namespace vesk {

Text::Text(const char* label)
{
    setText(label);
}

void Text::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    if (mFont.getStringBounds(textWidth, textHeight, mText.c_str(), Font::sNoLimit)) {
        width = textWidth;
        height = textHeight;
    }
}

void Text::drawSelf() const
{
    // The pen starts at the bottom of the first line.
    mFont.printAt(mBounds.getX0(), mBounds.getY1() - mFont.getSize(), mText.c_str());
}

void Text::wrapToWidth()
{
    mFont.setWrapWidth(mBounds.getWidth());
}

} // namespace vesk
