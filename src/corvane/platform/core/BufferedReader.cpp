/*
 * Keeps a window of the stream's bytes that starts at stream position mBufferPosition, with
 * mCursor the offset of the next unread byte among the first mValid. read serves short reads from
 * the window and otherwise drains it, reads the rest from the stream, and refills. setPosition
 * either moves the cursor inside the window or moves the stream and empties the window.
 */
#include "corvane/platform/core/BufferedReader.h"

#include <cstring>

namespace vesk {

BufferedReader::BufferedReader(Stream& stream, uint32_t capacity)
    : mStream(stream), mCapacity(capacity), mBuffer(new uint8_t[capacity])
{
    refill();
}

void BufferedReader::refill()
{
    // The position is taken before reading, so window offset i is stream position mBufferPosition
    // + i.
    mBufferPosition = mStream.getPosition();
    mValid = static_cast<uint32_t>(mStream.read(mBuffer.get(), mCapacity));
    mCursor = 0;
}

int64_t BufferedReader::read(void* dst, int64_t n)
{
    if (n <= 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    const uint32_t left = mValid - mCursor;
    // Strictly less: a read that takes exactly what is left also goes to the stream, so the window
    // is refilled afterwards.
    if (n < left) {
        std::memcpy(out, mBuffer.get() + mCursor, static_cast<size_t>(n));
        mCursor += static_cast<uint32_t>(n);
        return n;
    }
    if (left != 0)
        std::memcpy(out, mBuffer.get() + mCursor, left);
    // With the window empty (after setPosition outside it), left is 0 and every read comes
    // straight from the stream.
    const int64_t direct = mStream.read(out + left, n - left);
    refill();
    return left + direct;
}

bool BufferedReader::setPosition(int64_t position)
{
    if (position >= mBufferPosition && position < mBufferPosition + mValid) {
        mCursor = static_cast<uint32_t>(position - mBufferPosition);
        return true;
    }
    if (!mStream.setPosition(position))
        return false;
    mBufferPosition = mStream.getPosition();
    mValid = 0;
    mCursor = 0;
    return true;
}

} // namespace vesk
