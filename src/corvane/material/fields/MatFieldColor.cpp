/*
 * Binds three floats owned elsewhere to the material text and to a colour picker. Copying,
 * reading, writing and the picker all act on the same pointer, so the owner sees each change at
 * once.
 */
#include "corvane/material/fields/MatFieldColor.h"

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/ColorPicker.h"

namespace vesk {

void MatFieldColor::copyFrom(const MatField* other)
{
    if (!other || other->getType() != sType)
        return;
    // Only the three values are copied, not the pointer, so each field stays tied to its own
    // owner's floats.
    const float* source = static_cast<const MatFieldColor*>(other)->mValue;
    for (int c = 0; c < 3; ++c)
        mValue[c] = source[c];
}

bool MatFieldColor::readValue(StringParse& in)
{
    return in.readFinite(mValue, 3, mName.c_str());
}

void MatFieldColor::writeValue(StringParse& out) const
{
    out << mValue[0] << " " << mValue[1] << " " << mValue[2];
}

void MatFieldColor::placeGUI(AutoWindow* window)
{
    if (!mPicker) {
        mPicker = new ColorPicker(mHideLabel ? nullptr : getDisplayName().c_str());
        mPicker->trackColor(mValue);
    }
    window->addElement(mPicker);
    endPlace(window);
}

} // namespace vesk
