/*
 * Defaults of the field base: the virtual hooks do nothing, and write forms the "    name = value"
 * text line from the name and writeValue.
 */
#include "corvane/material/fields/MatField.h"

#include "corvane/gui/AutoWindow.h"

namespace vesk {

MatField::MatField(const char* name, Role role) : mName(name ? name : ""), mRole(role)
{
}

void MatField::copyFrom(const MatField*)
{
}

void MatField::setEnabled(bool)
{
}

void MatField::placeGUI(AutoWindow*)
{
}

void MatField::endPlace(AutoWindow* window) const
{
    if (mLineBreak)
        window->addReturn(1);
    else
        window->addStretchSpace();
}

std::string MatField::getDisplayName() const
{
    // "Scale;2" shows as "Scale"; a name without ';' shows whole.
    return mName.substr(0, mName.find(';'));
}

void MatField::write(StringParse& out) const
{
    if (mName.empty() || !hasValue())
        return;
    out << "    " << mName << " = ";
    writeValue(out);
    out << "\n";
}

} // namespace vesk
