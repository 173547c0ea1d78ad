#pragma once

#include <cstdint>
#include <vector>

#include "corvane/editor/history/HistoryChunk.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// One snapshot of the undo history: the scene file's bytes as a list of
// chunks, one per serializer block, linked to its older and newer
// neighbours. The chain owns its states; a state deleted unlinks itself.
class HistoryState
{
public:
    HistoryState() = default;
    ~HistoryState();
    HistoryState(const HistoryState&) = delete;
    HistoryState& operator=(const HistoryState&) = delete;

    // Delete every newer (older) state of the chain, the farthest first.
    void deleteNext();
    void deletePrev();

    // The sum of the chunks' sizes.
    int64_t totalBytes() const;
    // True when both hold the same bytes chunk for chunk: as many chunks,
    // and each the same chunk as, or equal in bytes to, the other's at its
    // place.
    bool sameChunks(const std::vector<SmartReference<HistoryChunk>>& chunks) const;

    // In stream order; the state's bytes are their concatenation.
    std::vector<SmartReference<HistoryChunk>> mChunks;
    // Bytes in chunks not shared with the older neighbour; for the oldest
    // state of a full chain, all of its bytes.
    int64_t mNewBytes = 0;
    // The state matches the scene file on disk (History::markCurrent).
    bool mMarked = false;
    HistoryState* mPrev = nullptr;
    HistoryState* mNext = nullptr;

private:
    // Along the link away, farthest first, stepping back along the other.
    void deleteToward(HistoryState* HistoryState::*away, HistoryState* HistoryState::*back);
};

} // namespace vesk
