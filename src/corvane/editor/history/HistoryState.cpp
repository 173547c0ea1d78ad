/*
 * Keeps the chain links and measures and compares the chunk lists. The destructor splices the
 * state out of the chain. deleteNext and deletePrev share one walk, with the direction chosen by
 * member pointers, and sameChunks compares chunk lists place by place.
 */
#include "corvane/editor/history/HistoryState.h"

#include <cstddef>

namespace vesk {

HistoryState::~HistoryState()
{
    if (mPrev)
        mPrev->mNext = mNext;
    if (mNext)
        mNext->mPrev = mPrev;
}

void HistoryState::deleteNext()
{
    deleteToward(&HistoryState::mNext, &HistoryState::mPrev);
}

void HistoryState::deletePrev()
{
    deleteToward(&HistoryState::mPrev, &HistoryState::mNext);
}

void HistoryState::deleteToward(HistoryState* HistoryState::*away, HistoryState* HistoryState::*back)
{
    HistoryState* farthest = this;
    while (farthest->*away)
        farthest = farthest->*away;
    // Each state deleted unlinks itself, so the loop ends at this one.
    while (farthest != this) {
        // The nearer neighbour is read before the delete. Deleting farthest unlinks it, which also
        // clears nearer's pointer to it.
        HistoryState* nearer = farthest->*back;
        delete farthest;
        farthest = nearer;
    }
}

int64_t HistoryState::totalBytes() const
{
    int64_t total = 0;
    for (const SmartReference<HistoryChunk>& chunk : mChunks)
        total += chunk->mSize;
    return total;
}

bool HistoryState::sameChunks(const std::vector<SmartReference<HistoryChunk>>& chunks) const
{
    if (chunks.size() != mChunks.size())
        return false;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Equal pointers mean a shared chunk, so no byte comparison is needed; only distinct
        // chunks are compared in full.
        if (chunks[i] != mChunks[i] && !chunks[i]->holds(mChunks[i]->mData, mChunks[i]->mSize))
            return false;
    }
    return true;
}

} // namespace vesk
