/*
 * Holds one serializer block's bytes for the undo history. allocate checks the address space
 * before calling new, and the constructor copies the bytes. The hash is worked out on first
 * request and cached, and holds gives the exact comparison that any hash match still needs.
 */
#include "corvane/editor/history/HistoryChunk.h"

#include <xxhash.h>

#include <cstring>
#include <new>

#include "cpr/src/AddressSpace.h"

namespace vesk {

uint8_t* HistoryChunk::allocate(int64_t size)
{
    // A size the address space has no room for is refused up front with std::bad_alloc, the same
    // exception a failing new throws, so callers handle one kind of failure.
    if (!cpr::AddressSpace::get().roomFor(uint64_t(size), 0))
        throw std::bad_alloc();
    return new uint8_t[size];
}

HistoryChunk::HistoryChunk(const uint8_t* data, int64_t size) : mData(allocate(size)), mSize(size)
{
    if (size > 0)
        std::memcpy(mData, data, static_cast<size_t>(size));
}

HistoryChunk::~HistoryChunk()
{
    delete[] mData;
}

uint64_t HistoryChunk::getHash() const
{
    if (!mHashed) {
        mHash = hashOf(mData, mSize);
        mHashed = true;
    }
    return mHash;
}

uint64_t HistoryChunk::hashOf(const uint8_t* data, int64_t size)
{
    return XXH3_64bits(data, static_cast<size_t>(size));
}

bool HistoryChunk::holds(const uint8_t* data, int64_t size) const
{
    return size == mSize && (size == 0 || std::memcmp(mData, data, static_cast<size_t>(size)) == 0);
}

} // namespace vesk
