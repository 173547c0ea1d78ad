/*
 * Binds an int index owned elsewhere to the material text and to a list box. The box's items are
 * copied once, at construction, from a null-terminated name array.
 */
#include "corvane/material/fields/MatFieldEnum.h"

#include "corvane/gui/AutoWindow.h"

namespace vesk {

MatFieldEnum::MatFieldEnum(const char* name, int& value, const char* const* items)
    : MatField(name, ROLE_VALUE), mValue(value)
{
    // A null array gives no items, and copying stops at the first null entry, so {"a", "b",
    // nullptr} gives two items.
    for (; items && *items; ++items)
        mItems.emplace_back(*items);
}

void MatFieldEnum::copyFrom(const MatField* other)
{
    if (other && other->getType() == sType)
        mValue = static_cast<const MatFieldEnum*>(other)->mValue;
}

bool MatFieldEnum::readValue(StringParse& in)
{
    // The index is read with no range check, so 7 is kept even when the list has three items.
    return readToken(in, mValue);
}

void MatFieldEnum::writeValue(StringParse& out) const
{
    out << mValue;
}

void MatFieldEnum::placeGUI(AutoWindow* window)
{
    if (!mListBox) {
        mListBox = new ListBox(getDisplayName().c_str());
        for (const std::string& item : mItems)
            mListBox->addItem(item.c_str());
        mListBox->trackValue(mValue);
    }
    window->addElement(mListBox);
    window->addStretchSpace();
    if (mLineBreak)
        window->addReturn(1);
}

} // namespace vesk
