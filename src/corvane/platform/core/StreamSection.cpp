/*
 * Reads go to the source capped at the bytes the section has left; setPosition moves only forward,
 * by reading through read and dropping the bytes, so mPosition stays exact.
 */
#include "corvane/platform/core/StreamSection.h"

#include <algorithm>

namespace vesk {

int64_t StreamSection::read(void* dst, int64_t n)
{
    const int64_t wanted = std::clamp<int64_t>(n, 0, mLength - mPosition);
    // A negative count from the source counts as nothing read, so mPosition never goes back.
    const int64_t got = wanted == 0 ? 0 : std::max<int64_t>(mSource.read(dst, wanted), 0);
    mPosition += got;
    return got;
}

bool StreamSection::setPosition(int64_t position)
{
    if (position < mPosition || position > mLength)
        return false;
    char dropped[4096];
    while (mPosition < position)
        if (read(dropped, std::min<int64_t>(position - mPosition, sizeof(dropped))) == 0)
            return false;
    return true;
}

} // namespace vesk
