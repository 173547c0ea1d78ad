#pragma once

#include "corvane/gui/Control.h"

namespace vesk {

// A static text label: the control's text in the control's font, its first
// line at the top of the bounds. It wants the size of its text.
class Text : public Control
{
public:
    explicit Text(const char* label);

    // The text's size with no limit; a font without sheet keeps the bounds'.
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;

    // Wraps the text at the current bounds width from now on.
    void wrapToWidth();
};

} // namespace vesk
