/*
 * Shows fixed text in the panel. When read, it takes one integer and drops it; when written, it
 * gives "0".
 */
#include "corvane/material/fields/MatFieldComment.h"

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Text.h"

namespace vesk {

bool MatFieldComment::readValue(StringParse& in)
{
    int dropped = 0;
    return readToken(in, dropped);
}

void MatFieldComment::writeValue(StringParse& out) const
{
    out << "0";
}

void MatFieldComment::placeGUI(AutoWindow* window)
{
    if (!mLabel) {
        mLabel = new Text(mText.c_str());
        if (mTinted)
            mLabel->getFont().setColor(0.05f, 0.0f, 0.0f, 0.75f);
    }
    window->addElement(mLabel);
    // Unlike the value fields, no endPlace follows; the row ends only after a line break.
    if (mLineBreak)
        window->addReturn(1);
}

} // namespace vesk
