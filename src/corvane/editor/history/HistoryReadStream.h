#pragma once

#include <cstdint>

#include "corvane/editor/history/HistoryState.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// Reads the bytes of one undo state, chunk after chunk, as one stream.
class HistoryReadStream : public Stream
{
public:
    explicit HistoryReadStream(const HistoryState& state);
    HistoryReadStream(const HistoryReadStream&) = delete;
    HistoryReadStream& operator=(const HistoryReadStream&) = delete;

    bool valid() const override { return true; }
    // Fewer than n bytes at the end of the state.
    int64_t read(void* dst, int64_t n) override;
    int64_t write(const void*, int64_t) override { return 0; }
    int64_t length() const override { return mLength; }
    int64_t getPosition() const override { return mPosition; }
    // False, changing nothing, below 0 and at or past the end.
    bool setPosition(int64_t position) override;

private:
    const HistoryState& mState;
    int64_t mPosition = 0;
    int64_t mChunkOffset = 0;
    int64_t mLength = 0;
    uint32_t mChunkIndex = 0;
};

} // namespace vesk
