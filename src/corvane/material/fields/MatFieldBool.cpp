/*
 * Binds a bool owned elsewhere to the material text as "0" or "1" and to a check box in the panel.
 * Copying, reading, writing and the check box all act through the same reference.
 */
#include "corvane/material/fields/MatFieldBool.h"

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/CheckBox.h"

namespace vesk {

void MatFieldBool::copyFrom(const MatField* other)
{
    // A null field, or one with another type code, leaves the value as it was.
    if (other && other->getType() == sType)
        mValue = static_cast<const MatFieldBool*>(other)->mValue;
}

bool MatFieldBool::readValue(StringParse& in)
{
    int value = 0;
    if (!readToken(in, value) || (value != 0 && value != 1))
        return false;
    mValue = value != 0;
    return true;
}

void MatFieldBool::writeValue(StringParse& out) const
{
    out << (mValue ? "1" : "0");
}

void MatFieldBool::placeGUI(AutoWindow* window)
{
    if (!mCheckBox) {
        mCheckBox = new CheckBox(getDisplayName().c_str());
        mCheckBox->trackValue(mValue);
    }
    window->addElement(mCheckBox);
    endPlace(window);
}

} // namespace vesk
