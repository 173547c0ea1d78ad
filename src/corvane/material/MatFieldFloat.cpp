/*
 * Binds a float that is read and written as one token and copied only from another float field.
 */
#include "corvane/material/MatFieldFloat.h"

namespace vesk {

void MatFieldFloat::copyFrom(const MatField* other)
{
    // A null source or a field of another type leaves the value unchanged.
    if (other && other->getType() == sType)
        mValue = static_cast<const MatFieldFloat*>(other)->mValue;
}

bool MatFieldFloat::readValue(StringParse& in)
{
    return readToken(in, mValue);
}

void MatFieldFloat::writeValue(StringParse& out) const
{
    out << mValue;
}

} // namespace vesk
