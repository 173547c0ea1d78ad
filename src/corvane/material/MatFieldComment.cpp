/*
 * Holds no value: reads and discards one integer token, and always writes 0.
 */
#include "corvane/material/MatFieldComment.h"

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

} // namespace vesk
