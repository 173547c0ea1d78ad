/*
 * Binds an int to a list of item names; reading, writing and copying move only the integer, never
 * a name.
 */
#include "corvane/material/MatFieldEnum.h"

namespace vesk {

MatFieldEnum::MatFieldEnum(const char* name, int& value, const char* const* items) : MatField(name), mValue(value)
{
    // Copying stops at the first null name; a null list gives no items.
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
    return readToken(in, mValue);
}

void MatFieldEnum::writeValue(StringParse& out) const
{
    out << mValue;
}

} // namespace vesk
