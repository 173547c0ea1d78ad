#pragma once

#include "corvane/gui/Font.h"
#include "corvane/gui/GUIRect.h"

namespace vesk {

// The toolkit's shared looks in one place: how a disabled control greys
// its frames and its text, and the shadowed text of the list box's legible
// mode.
struct GUILook
{
    // Text printed twice: a shadow one point right and one down in the
    // font's colour at the shadow's alpha, then the text itself in the
    // colour.
    struct Shadowed
    {
        float shadowAlpha;
        float color[4];
    };

    // The list box's chosen item beside the box (its plain text takes the
    // shadow's alpha too) and its label.
    static const Shadowed sListItem;
    static const Shadowed sListLabel;

    // A disabled control's frame, box, knob or icon: every corner grey at
    // half alpha.
    static void greyWhenDisabled(bool enabled, GUIRect& rect);
    // A disabled value control's label (check box, slider, text box): black
    // at half alpha.
    static Font labelFont(const Font& font, bool enabled);
    // A disabled button's text keeps the font's colour at half alpha.
    static Font buttonTextFont(const Font& font, bool enabled);
    static void printShadowed(const Font& font, const Shadowed& look, float x, float y, const char* text);
};

} // namespace vesk
