/*
 * Builds a state's chunk list from the bytes a serializer writes. write appends to the block's
 * buffer or, while the bytes match the guessed older chunk, only advances over them and leaves
 * them virtual. flush closes the block by sharing the guessed chunk, a chunk found through the
 * size-and-hash index, or a new copy. Positions seen from outside are snapshot offsets: mFlushed
 * plus the offset inside the block.
 */
#include "corvane/editor/history/HistoryWriteStream.h"

#include <algorithm>
#include <cstring>

#include "corvane/platform/core/Log.h"

namespace vesk {

HistoryWriteStream::HistoryWriteStream(HistoryState& state) : HistoryWriteStream(state, nullptr, 0)
{
}

HistoryWriteStream::HistoryWriteStream(HistoryState& state, std::unique_ptr<uint8_t[]> buffer, int64_t capacity)
    : mState(state)
{
    const int64_t needed = neededCapacity(state);
    // Example: needed is 20 MiB. A 32 MiB buffer is kept. A 64 MiB buffer is dropped, since half
    // of it is 32 > 20, and so is a 16 MiB one; either way a fresh 20 MiB buffer is allocated.
    if (buffer && capacity >= needed && capacity / 2 <= needed) {
        mBuffer = std::move(buffer);
        mBufferCapacity = capacity;
    } else {
        buffer.reset();
        mBuffer.reset(HistoryChunk::allocate(needed));
        mBufferCapacity = needed;
    }
    if (state.mPrev)
        state.mChunks.reserve(state.mPrev->mChunks.size());
    guessNext();
}

void HistoryWriteStream::guessNext()
{
    const HistoryState* older = mState.mPrev;
    mGuessed = older && mGuess < older->mChunks.size() ? older->mChunks[mGuess].get() : nullptr;
}

int64_t HistoryWriteStream::neededCapacity(const HistoryState& state)
{
    // One block of the previous snapshot fits without growing.
    int64_t needed = sInitialCapacity;
    if (state.mPrev) {
        for (const SmartReference<HistoryChunk>& chunk : state.mPrev->mChunks)
            needed = std::max(needed, chunk->mSize);
    }
    return needed;
}

std::unique_ptr<uint8_t[]> HistoryWriteStream::releaseBuffer(int64_t& capacity)
{
    // With the counters reset there is no block left, so a later flush returns at once.
    capacity = mBufferCapacity;
    mBufferCapacity = 0;
    mPosition = 0;
    mLength = 0;
    mVirtualFrom = 0;
    mGuessed = nullptr;
    return std::move(mBuffer);
}

int64_t HistoryWriteStream::write(const void* src, int64_t n)
{
    if (n <= 0)
        return 0;
    const int64_t end = mPosition + n;
    // Only appends at the block's end are tried against the guessed chunk. A match costs a compare
    // and no copy, and mVirtualFrom stays behind, so those bytes remain only in the chunk.
    if (mPosition == mLength && mGuessed && end <= mGuessed->mSize &&
        std::memcmp(mGuessed->mData + mPosition, src, static_cast<size_t>(n)) == 0) {
        mPosition = end;
        mLength = end;
        return n;
    }
    // A differing write, or one beyond the real bytes, must land in the buffer. materialize first
    // copies the virtual bytes from the guessed chunk, so the buffer holds the block contiguously
    // before the new bytes go over it.
    if (end > mVirtualFrom) {
        materialize();
        reserve(end);
    }
    std::memcpy(mBuffer.get() + mPosition, src, static_cast<size_t>(n));
    mPosition = end;
    mLength = std::max(mLength, end);
    mVirtualFrom = std::max(mVirtualFrom, end);
    return n;
}

void HistoryWriteStream::reserve(int64_t end)
{
    if (end <= mBufferCapacity)
        return;
    // Doubles from at least sInitialCapacity. Example: 16 MiB with end at 40 MiB gives 32 MiB,
    // then 64 MiB.
    int64_t capacity = std::max(mBufferCapacity, sInitialCapacity);
    while (capacity < end)
        capacity *= 2;
    std::unique_ptr<uint8_t[]> grown(HistoryChunk::allocate(capacity));
    // Only the first mVirtualFrom bytes are real in the old buffer; the rest still live in the
    // guessed chunk.
    std::memcpy(grown.get(), mBuffer.get(), static_cast<size_t>(mVirtualFrom));
    mBuffer = std::move(grown);
    mBufferCapacity = capacity;
    Log::info("mBufferCapacity = %f MB", static_cast<double>(capacity) / 1048576.0);
}

void HistoryWriteStream::materialize()
{
    if (mVirtualFrom >= mLength)
        return;
    reserve(mLength);
    // mGuessed is set whenever bytes are virtual, because only a matching guessed chunk makes them
    // so.
    std::memcpy(mBuffer.get() + mVirtualFrom, mGuessed->mData + mVirtualFrom,
                static_cast<size_t>(mLength - mVirtualFrom));
    mVirtualFrom = mLength;
}

void HistoryWriteStream::flush()
{
    if (mPosition <= 0)
        return;
    HistoryChunk* shared = nullptr;
    // The block equals the guessed chunk without copying it when three things hold: its real
    // prefix matches the chunk, the rest is still virtual, and the lengths agree. An example is a
    // header patched in place followed by an unchanged tail.
    if (mVirtualFrom < mLength && mLength == mGuessed->mSize &&
        std::memcmp(mBuffer.get(), mGuessed->mData, static_cast<size_t>(mVirtualFrom)) == 0) {
        shared = mGuessed;
        // The guess moves to the older chunk after this one, so a run of unchanged blocks keeps
        // matching in order.
        ++mGuess;
    } else {
        materialize();
        shared = findShared();
    }
    if (shared) {
        mState.mChunks.emplace_back(shared);
    } else {
        SmartReference<HistoryChunk> chunk(new HistoryChunk(mBuffer.get(), mLength));
        mState.mChunks.push_back(chunk);
        // Only bytes in newly copied chunks count toward mNewBytes.
        mState.mNewBytes += mLength;
    }
    // mFlushed turns block offsets into snapshot offsets for length, getPosition and setPosition.
    mFlushed += mLength;
    mPosition = 0;
    mLength = 0;
    mVirtualFrom = 0;
    guessNext();
}

HistoryChunk* HistoryWriteStream::findShared()
{
    if (!mState.mPrev)
        return nullptr;
    const std::vector<SmartReference<HistoryChunk>>& older = mState.mPrev->mChunks;
    const uint8_t* bytes = mBuffer.get();
    if (mGuess < older.size() && older[mGuess]->holds(bytes, mLength))
        return older[mGuess++].get();
    // Otherwise the block moved or changed: a look-up by size and content
    // rather than a scan of every chunk, which would cost the square of
    // the block count on large scenes.
    indexOlderChunks();
    const auto sized = mBySize.find(mLength);
    if (sized == mBySize.end())
        return nullptr;
    Candidates& candidates = sized->second;
    if (!candidates.chunks.empty()) {
        // One size class is hashed only when a block of that size first needs a look-up, and its
        // indices move into byHash once. emplace keeps the first index when two hashes are equal.
        for (const uint32_t index : candidates.chunks)
            candidates.byHash.emplace(older[index]->getHash(), index);
        candidates.chunks.clear();
    }
    const auto hashed = candidates.byHash.find(HistoryChunk::hashOf(bytes, mLength));
    // A hash match is confirmed byte for byte, since distinct contents can share a hash.
    if (hashed == candidates.byHash.end() || !older[hashed->second]->holds(bytes, mLength))
        return nullptr;
    // The guess resumes after the found chunk, so blocks that moved together then match in order
    // again.
    mGuess = hashed->second + 1;
    return older[hashed->second].get();
}

void HistoryWriteStream::indexOlderChunks()
{
    if (mIndexed)
        return;
    mIndexed = true;
    const std::vector<SmartReference<HistoryChunk>>& older = mState.mPrev->mChunks;
    for (size_t i = 0; i < older.size(); ++i)
        mBySize[older[i]->mSize].chunks.push_back(static_cast<uint32_t>(i));
}

bool HistoryWriteStream::setPosition(int64_t position)
{
    // Only the unflushed block can be revisited. Example: mFlushed 100 and mLength 30 allow
    // positions 100 to 130, and 130 is the block's end.
    if (position < mFlushed || position > mFlushed + mLength)
        return false;
    mPosition = position - mFlushed;
    return true;
}

} // namespace vesk
