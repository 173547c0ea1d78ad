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
    // dropped with a log line and leaves the history as it was.
    bool pushIfModified();
    // Moves the current position by steps (negative: undo, positive: redo)
    // and returns a stream over the state there, to be handed back to
    // finishRevert; null, changing nothing, when the chain ends first or the
    // history is empty.
    Stream* revert(int steps);
    void finishRevert(Stream* stream);
    void clear();
    // Marks the current state as the one the scene file holds, and no other;
    // nothing on an empty history.
    void markCurrent();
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

    Writer mWriter;
    HistoryState* mCurrent = nullptr;
    std::unique_ptr<uint8_t[]> mBuffer;
    int64_t mBufferCapacity = 0;
};

} // namespace vesk
