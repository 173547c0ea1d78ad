#include "corvane/gui/Text.h"

#include "cpr/src/Mat.h"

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
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY1() - mFont.getSize(), 0.0f);
    // Through "%s", so a "%" in the label shows as it is.
    mFont.print("%s", mText.c_str());
    cpr::Mat::pop();
}

void Text::wrapToWidth()
{
    mFont.setWrapWidth(mBounds.getWidth());
}

} // namespace vesk
