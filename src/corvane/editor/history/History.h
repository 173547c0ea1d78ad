#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/SmartReferenceObject.h"

namespace vesk {

class HistoryState;
class Scene;
class Stream;

// Undo and redo over whole-scene snapshots. A snapshot is the scene file
// written through a HistoryWriteStream, one chunk per serializer block, a
// block equal to one of the previous snapshot's shared rather than copied;
// so an unchanged mesh costs its bytes once however many states hold it.
// At most sMaxStates states, oldest to newest, with a current position that
// undo and redo move; the chain owns the states.
class History : public SmartReferenceObject
{
public:
    static constexpr int sMaxStates = 20;
    // What a snapshot is taken with: writes the scene's blocks, false when
    // one of them could not be written.
    using Writer = std::function<bool(Serializer&)>;

    // Snapshots of the scene, taken with Scene::write.
    explicit History(const Scene* scene);
    // Snapshots taken with the given writer.
    explicit History(Writer writer);
    ~History() override;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Takes a snapshot and keeps it as the new current state when its bytes
    // differ from the current state's; true when a state was stored. A
    // snapshot whose write failed, or that cannot be held in memory, is
    // dropped with a log line and leaves the history as it was; lastPushFailed
    // then says so. The line is logged once for each cause until a snapshot
    // goes through, not for every try.
    bool pushIfModified();
    // Whether the last snapshot was dropped: the scene may then hold a change
    // that no state holds.
    bool lastPushFailed() const { return mPushFailure != nullptr; }
    // Moves the current position by steps (negative: undo, positive: redo)
    // and returns a stream over the state there, to be handed back to
    // finishRevert; null, changing nothing, when the chain ends first or the
    // history is empty, or when memory runs out for the stream, which
    // memoryRanOut (when given) then says.
    Stream* revert(int steps, bool* memoryRanOut = nullptr);
    // Moves the current position by steps, as revert does, without a
    // stream: back onto the state that is shown when the one reverted to
    // could not be read. False, changing nothing, when the chain ends first.
    bool moveBy(int steps);
    void finishRevert(Stream* stream);
    void clear();
    // Marks the current state as the one the scene file holds, and no other;
    // nothing on an empty history.
    void markCurrent();
    // Marks no state: none holds what the scene file holds.
    void markNone();
    // Whether the current state is the marked one.
    bool currentIsMarked() const;
    bool empty() const { return mCurrent == nullptr; }

    const HistoryState* getCurrent() const { return mCurrent; }
    // The capacity of the write buffer kept for the next snapshot.
    int64_t getBufferCapacity() const { return mBufferCapacity; }

    const Scene* mScene = nullptr;

private:
    // The new state, linked after the current one; false when it holds the
    // same bytes as the current state.
    bool store(std::unique_ptr<HistoryState> state);
    void dropOldest();
    // The state steps away from the current one; null when the chain ends
    // first.
    HistoryState* reach(int steps) const;
    // Notes a dropped snapshot, logging its cause unless it was the last
    // one's too.
    void refuse(const char* cause);

    Writer mWriter;
    HistoryState* mCurrent = nullptr;
    std::unique_ptr<uint8_t[]> mBuffer;
    int64_t mBufferCapacity = 0;
    // The log line of the last snapshot's failure; null after one that went
    // through.
    const char* mPushFailure = nullptr;
};

} // namespace vesk
