/*
 * Default seek and end test, built on each stream's own position and length.
 */
#include "corvane/platform/core/Stream.h"

namespace vesk {

bool Stream::seek(int64_t offset)
{
    if (offset == 0)
        return true;
    return setPosition(getPosition() + offset);
}

bool Stream::reachedEnd() const
{
    return getPosition() >= length();
}

} // namespace vesk
