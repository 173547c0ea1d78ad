/*
 * Reads from a borrowed block by copying bytes from the current position. A negative length counts
 * as empty.
 */
#include "corvane/platform/core/MemoryReadStream.h"

#include <algorithm>
#include <cstring>

namespace vesk {

MemoryReadStream::MemoryReadStream(const void* start, int64_t length)
    : mStart(static_cast<const uint8_t*>(start)), mLength(std::max<int64_t>(length, 0))
{
}

int64_t MemoryReadStream::read(void* dst, int64_t n)
{
    // Near the end a read returns what is left: with length 10, position 8 and n 5, it copies 2
    // bytes.
    const int64_t count = std::clamp<int64_t>(n, 0, mLength - mPosition);
    if (count == 0 || !mStart)
        return 0;
    std::memcpy(dst, mStart + mPosition, static_cast<size_t>(count));
    mPosition += count;
    return count;
}

bool MemoryReadStream::setPosition(int64_t position)
{
    // Out-of-range positions clamp to an end instead of failing.
    mPosition = std::clamp<int64_t>(position, 0, mLength);
    return true;
}

} // namespace vesk
