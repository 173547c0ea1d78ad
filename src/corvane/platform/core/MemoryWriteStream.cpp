#include "corvane/platform/core/MemoryWriteStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cpr/src/AddressSpace.h"

namespace vesk {

MemoryWriteStream::MemoryWriteStream(int64_t initialCapacity, int64_t growthStep)
    : mGrowthStep(std::max<int64_t>(growthStep, 0))
{
    reallocate(std::max<int64_t>(initialCapacity, 0));
}

MemoryWriteStream::~MemoryWriteStream()
{
    std::free(mData);
}

bool MemoryWriteStream::grow(int64_t end)
{
    // At least doubling: many small writes into a large block copy each
    // byte a bounded number of times, not once per step.
    return reallocate(std::max(end, mCapacity + std::max(mGrowthStep, mCapacity)));
}

int64_t MemoryWriteStream::sAllocationLimit = -1;

bool MemoryWriteStream::reallocate(int64_t capacity)
{
    if (sAllocationLimit >= 0 && capacity > sAllocationLimit)
        return false;
    // A copy of a scene or an object is held to the room the GL driver
    // keeps, as the meshes it copies are.
    if (capacity > mCapacity && !cpr::AddressSpace::get().roomFor(uint64_t(capacity - mCapacity), 0))
        return false;
    uint8_t* block = static_cast<uint8_t*>(std::realloc(mData, static_cast<size_t>(std::max<int64_t>(capacity, 1))));
    if (!block)
        return false;
    // New room is zeroed so that the stream's bytes never depend on what
    // the allocator left there, even after a jump past the written end.
    std::memset(block + mCapacity, 0, static_cast<size_t>(capacity - mCapacity));
    mData = block;
    mCapacity = capacity;
    return true;
}

int64_t MemoryWriteStream::write(const void* src, int64_t n)
{
    if (n <= 0)
        return 0;
    const int64_t end = mPosition + n;
    if (end > mCapacity && !grow(end))
        return 0;
    std::memcpy(mData + mPosition, src, static_cast<size_t>(n));
    mPosition = end;
    return n;
}

bool MemoryWriteStream::setPosition(int64_t position)
{
    if (position < 0 || position > mCapacity)
        return false;
    mPosition = position;
    return true;
}

} // namespace vesk
