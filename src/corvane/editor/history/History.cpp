#include "corvane/editor/history/History.h"

#include <new>

#include "corvane/editor/history/HistoryReadStream.h"
#include "corvane/editor/history/HistoryState.h"
#include "corvane/editor/history/HistoryWriteStream.h"
#include "corvane/platform/core/Log.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

History::History(const Scene* scene)
    : mScene(scene), mWriter([scene](Serializer& out) { return scene->write(out); })
{
}

History::History(Writer writer) : mWriter(std::move(writer))
{
}

History::~History()
{
    clear();
}

bool History::pushIfModified()
{
    // The state sees the current one as its older neighbour while it is
    // written, but is linked from it only once stored: a state that is
    // dropped must not unlink the current one's newer states as it goes.
    std::unique_ptr<HistoryState> state;
    try {
        state = std::make_unique<HistoryState>();
        state->mPrev = mCurrent;
        HistoryWriteStream stream(*state, std::move(mBuffer), mBufferCapacity);
        Serializer out(stream);
        const bool written = mWriter(out);
        mBuffer = stream.releaseBuffer(mBufferCapacity);
        if (!written) {
            state->mPrev = nullptr;
            refuse("cannot store undo step: scene write failed");
            return false;
        }
        mPushFailure = nullptr;
        return store(std::move(state));
    } catch (const std::bad_alloc&) {
        if (state)
            state->mPrev = nullptr;
        // The buffer went with the stream; the next snapshot makes another.
        mBufferCapacity = 0;
        refuse("cannot store undo step: out of memory");
        return false;
    }
}

void History::refuse(const char* cause)
{
    if (mPushFailure != cause)
        Log::error("%s", cause);
    mPushFailure = cause;
}

bool History::store(std::unique_ptr<HistoryState> state)
{
    // Sharing only decides what memory the state costs: a block shared with
    // any equal block of the current state may have moved, and a removed
    // block shares nothing, so changes are seen by comparing place by place.
    const bool unchanged = mCurrent ? mCurrent->sameChunks(state->mChunks) : state->mChunks.empty();
    state->mPrev = nullptr;
    if (unchanged)
        return false;
    HistoryState* added = state.release();
    if (mCurrent) {
        mCurrent->deleteNext();
        mCurrent->mNext = added;
        added->mPrev = mCurrent;
    }
    mCurrent = added;
    dropOldest();
    return true;
}

void History::dropOldest()
{
    HistoryState* oldest = mCurrent;
    int count = 1;
    for (; count < sMaxStates && oldest->mPrev; ++count)
        oldest = oldest->mPrev;
    if (count < sMaxStates)
        return;
    oldest->deletePrev();
    oldest->mNewBytes = oldest->totalBytes();
}

HistoryState* History::reach(int steps) const
{
    HistoryState* reached = mCurrent;
    for (int i = 0; reached && i < steps; ++i)
        reached = reached->mNext;
    for (int i = 0; reached && i > steps; --i)
        reached = reached->mPrev;
    return reached;
}

Stream* History::revert(int steps, bool* memoryRanOut)
{
    if (memoryRanOut)
        *memoryRanOut = false;
    HistoryState* reached = reach(steps);
    if (!reached)
        return nullptr;
    Stream* stream = new (std::nothrow) HistoryReadStream(*reached);
    if (!stream) {
        Log::error("cannot read the undo state, out of memory");
        if (memoryRanOut)
            *memoryRanOut = true;
        return nullptr;
    }
    mCurrent = reached;
    return stream;
}

bool History::moveBy(int steps)
{
    HistoryState* reached = reach(steps);
    if (reached)
        mCurrent = reached;
    return reached != nullptr;
}

void History::finishRevert(Stream* stream)
{
    delete stream;
}

void History::markCurrent()
{
    if (!mCurrent)
        return;
    markNone();
    mCurrent->mMarked = true;
}

void History::markNone()
{
    for (HistoryState* state = mCurrent; state; state = state->mPrev)
        state->mMarked = false;
    for (HistoryState* state = mCurrent ? mCurrent->mNext : nullptr; state; state = state->mNext)
        state->mMarked = false;
}

bool History::currentIsMarked() const
{
    return mCurrent && mCurrent->mMarked;
}

void History::clear()
{
    if (mCurrent) {
        mCurrent->deletePrev();
        mCurrent->deleteNext();
        delete mCurrent;
        mCurrent = nullptr;
    }
    mBuffer.reset();
    mBufferCapacity = 0;
}

} // namespace vesk
