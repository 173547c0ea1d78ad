#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "corvane/editor/history/HistoryState.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// The stream a snapshot of the undo history is written through. It keeps
// the bytes of the block being written in a buffer and, at every flush (the
// end of a serializer block), turns them into a chunk of its state: a chunk
// of the older neighbour that holds the same bytes is shared, anything else
// is copied into a new chunk. Moving back is possible only inside the
// buffer, which is all a raw block's header patch needs.
//
// Most blocks of a snapshot are those of the last one, in the same order.
// So bytes appended that equal the guessed chunk's at the same offset are
// only compared, not copied: they stay in the chunk until a write differs
// from it, and an unchanged mesh costs one pass over its bytes, not two.
//
// Allocation failures throw std::bad_alloc; the history catches it.
class HistoryWriteStream : public Stream
{
public:
    static constexpr int64_t sInitialCapacity = int64_t{16} << 20;

    explicit HistoryWriteStream(HistoryState& state);
    // Starts with the given buffer of the given capacity when it fits this
    // snapshot without growing and is at most twice what it needs, so that a
    // large scene does not fault in a fresh buffer for every snapshot.
    HistoryWriteStream(HistoryState& state, std::unique_ptr<uint8_t[]> buffer, int64_t capacity);
    HistoryWriteStream(const HistoryWriteStream&) = delete;
    HistoryWriteStream& operator=(const HistoryWriteStream&) = delete;

    // Hands the buffer on to the next snapshot; the stream is done after.
    std::unique_ptr<uint8_t[]> releaseBuffer(int64_t& capacity);
    int64_t getCapacity() const { return mBufferCapacity; }

    bool valid() const override { return true; }
    int64_t read(void*, int64_t) override { return 0; }
    int64_t write(const void* src, int64_t n) override;
    void flush() override;
    int64_t length() const override { return mLength + mFlushed; }
    int64_t getPosition() const override { return mPosition + mFlushed; }
    // Only inside the bytes not flushed yet.
    bool setPosition(int64_t position) override;

private:
    // The older neighbour's chunks of one size, by content hash once asked.
    struct Candidates
    {
        std::vector<uint32_t> chunks;
        std::unordered_map<uint64_t, uint32_t> byHash;
    };

    // The capacity this snapshot starts with.
    static int64_t neededCapacity(const HistoryState& state);
    // Room in the buffer for the first `end` bytes of the block.
    void reserve(int64_t end);
    // Copies the bytes still only in the guessed chunk into the buffer.
    void materialize();
    // The guessed chunk for the next block, or null.
    void guessNext();
    // A chunk of the older neighbour with the buffer's bytes, or null.
    HistoryChunk* findShared();
    void indexOlderChunks();

    HistoryState& mState;
    std::unique_ptr<uint8_t[]> mBuffer;
    int64_t mBufferCapacity = 0;
    int64_t mPosition = 0;
    int64_t mLength = 0;
    int64_t mFlushed = 0;
    // Where the next block lies among the older neighbour's chunks when the
    // stream runs as it did last time: the one after the last match.
    size_t mGuess = 0;
    HistoryChunk* mGuessed = nullptr;
    // The block's bytes from here to mLength are the guessed chunk's at the
    // same offsets and not yet in the buffer.
    int64_t mVirtualFrom = 0;
    // Built at the first block that is not where it was guessed.
    std::unordered_map<int64_t, Candidates> mBySize;
    bool mIndexed = false;
};

} // namespace vesk
