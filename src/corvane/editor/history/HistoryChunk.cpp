#include "corvane/editor/history/HistoryChunk.h"

#include <xxhash.h>

#include <cstring>

namespace vesk {

HistoryChunk::HistoryChunk(const uint8_t* data, int64_t size) : mData(new uint8_t[size]), mSize(size)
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
