#include "corvane/editor/history/History.h"

#include <new>

#include "corvane/editor/history/HistoryReadStream.h"
#include "corvane/editor/history/HistoryState.h"
#include "corvane/editor/history/HistoryWriteStream.h"
#include "corvane/platform/core/Log.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/AddressSpace.h"

namespace vesk {

namespace {

constexpr char sNoMemory[] = "cannot store undo step: out of memory";

} // namespace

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
            Log::error("cannot store undo step: scene write failed");
            state->mPrev = nullptr;
            return false;
        }
        cpr::AddressSpace::get().succeeded(sNoMemory);
        return store(std::move(state));
    } catch (const std::bad_alloc&) {
        if (state)
            state->mPrev = nullptr;
        // The buffer went with the stream; the next snapshot makes another.
        mBufferCapacity = 0;
        // Asked again each frame while the scene differs from its last step.
        if (cpr::AddressSpace::get().firstRefusal(sNoMemory))
            Log::error("%s", sNoMemory);
        return false;
    }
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

Stream* History::revert(int steps)
{
    HistoryState* reached = mCurrent;
    for (int i = 0; reached && i < steps; ++i)
        reached = reached->mNext;
    for (int i = 0; reached && i > steps; --i)
        reached = reached->mPrev;
    if (!reached)
        return nullptr;
    mCurrent = reached;
    return new HistoryReadStream(*reached);
}

void History::finishRevert(Stream* stream)
{
    delete stream;
}

void History::markCurrent()
{
    if (!mCurrent)
        return;
    for (HistoryState* state = mCurrent->mPrev; state; state = state->mPrev)
        state->mMarked = false;
    for (HistoryState* state = mCurrent->mNext; state; state = state->mNext)
        state->mMarked = false;
    mCurrent->mMarked = true;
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
