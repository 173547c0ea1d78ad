/*
 * Reads one state's chunks as a single stream, keeping three cursors in step: the absolute
 * position, the chunk index and the offset inside that chunk. The length is summed once, at
 * construction.
 */
#include "corvane/editor/history/HistoryReadStream.h"

#include <algorithm>
#include <cstring>

namespace vesk {

HistoryReadStream::HistoryReadStream(const HistoryState& state) : mState(state), mLength(state.totalBytes())
{
}

int64_t HistoryReadStream::read(void* dst, int64_t n)
{
    uint8_t* out = static_cast<uint8_t*>(dst);
    int64_t copied = 0;
    while (copied < n && mChunkIndex < mState.mChunks.size()) {
        const HistoryChunk& chunk = *mState.mChunks[mChunkIndex];
        // A copy never runs past the current chunk's end; the loop then moves to the next chunk.
        // Example: chunks of 10 and 6 bytes, offset 8, n 5 give 2 bytes from the first chunk, then
        // 3 from the second.
        const int64_t count = std::min(n - copied, chunk.mSize - mChunkOffset);
        std::memcpy(out + copied, chunk.mData + mChunkOffset, static_cast<size_t>(count));
        copied += count;
        mPosition += count;
        mChunkOffset += count;
        if (mChunkOffset >= chunk.mSize) {
            ++mChunkIndex;
            mChunkOffset = 0;
        }
    }
    return copied;
}

bool HistoryReadStream::setPosition(int64_t position)
{
    // Refusing the end itself means the walk below always finds a chunk holding the position and
    // never indexes past the list.
    if (position < 0 || position >= mLength)
        return false;
    // Readers mostly move forward, block by block: the walk starts at the
    // current chunk unless the position lies before it.
    uint32_t index = mChunkIndex;
    // The stream offset where the current chunk starts.
    int64_t start = mPosition - mChunkOffset;
    if (position < start) {
        index = 0;
        start = 0;
    }
    while (start + mState.mChunks[index]->mSize <= position) {
        start += mState.mChunks[index]->mSize;
        ++index;
    }
    mChunkIndex = index;
    mChunkOffset = position - start;
    mPosition = position;
    return true;
}

} // namespace vesk
