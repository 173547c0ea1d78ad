#pragma once

#include <cstdint>
#include <memory>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// A read-ahead window over a stream for parsers that read a few bytes at a
// time: small reads are copies from the window, a read that runs past it
// goes straight to the stream and then refills the window.
class BufferedReader
{
public:
    // Fills the window at once from the stream's current position.
    BufferedReader(Stream& stream, uint32_t capacity);

    int64_t read(void* dst, int64_t n);
    // Where the next read starts, in the stream's positions.
    int64_t getPosition() const { return mBufferPosition + mCursor; }
    // Inside the window only the cursor moves; elsewhere the stream is moved
    // (false when it refuses) and the window emptied.
    bool setPosition(int64_t position);

private:
    void refill();

    Stream& mStream;
    uint32_t mCapacity;
    uint32_t mValid = 0;
    std::unique_ptr<uint8_t[]> mBuffer;
    uint32_t mCursor = 0;
    int64_t mBufferPosition = 0;
};

} // namespace vesk
