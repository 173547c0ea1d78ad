#pragma once

#include <cstdint>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// A growable block of memory that output is written into. A write past the
// capacity grows the block by the largest of the growth step, the block's
// own size (so the block at least doubles) and the shortfall; the length is
// the position.
class MemoryWriteStream : public Stream
{
public:
    MemoryWriteStream(int64_t initialCapacity, int64_t growthStep);
    ~MemoryWriteStream() override;
    MemoryWriteStream(const MemoryWriteStream&) = delete;
    MemoryWriteStream& operator=(const MemoryWriteStream&) = delete;

    // The bytes written so far (the first `length` of them count).
    const uint8_t* getData() const { return mData; }
    int64_t getCapacity() const { return mCapacity; }

    bool valid() const override { return true; }
    int64_t read(void*, int64_t) override { return 0; }
    // Writes n bytes at the position, or nothing when the block cannot grow.
    int64_t write(const void* src, int64_t n) override;
    int64_t length() const override { return mPosition; }
    int64_t getPosition() const override { return mPosition; }
    // Fails for positions below 0 or beyond the capacity.
    bool setPosition(int64_t position) override;

    // No block is given more than the bytes, as when memory runs out
    // (tests); a negative count lifts the limit.
    static void setAllocationLimit(int64_t bytes) { sAllocationLimit = bytes; }

private:
    bool grow(int64_t end);
    bool reallocate(int64_t capacity);

    uint8_t* mData = nullptr;
    int64_t mPosition = 0;
    int64_t mCapacity = 0;
    int64_t mGrowthStep = 0;

    static int64_t sAllocationLimit;
};

} // namespace vesk
