#pragma once

#include <cstdint>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// Reads a block of memory that it does not own.
class MemoryReadStream : public Stream
{
public:
    MemoryReadStream(const void* start, int64_t length);

    bool valid() const override { return mStart != nullptr || mLength == 0; }
    int64_t read(void* dst, int64_t n) override;
    int64_t write(const void*, int64_t) override { return 0; }
    int64_t length() const override { return mLength; }
    int64_t getPosition() const override { return mPosition; }
    // Clamps to 0 .. length and always succeeds.
    bool setPosition(int64_t position) override;

private:
    const uint8_t* mStart;
    int64_t mLength;
    int64_t mPosition = 0;
};

} // namespace vesk
