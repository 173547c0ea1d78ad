#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReferenceObject.h"

namespace vesk {

// The bytes of one serializer block of a snapshot, shared by every state of
// the undo history that holds the same block.
class HistoryChunk : public SmartReferenceObject
{
public:
    // Copies size bytes; throws std::bad_alloc when they cannot be had
    // (allocate; the history catches it and drops the snapshot).
    HistoryChunk(const uint8_t* data, int64_t size);
    ~HistoryChunk() override;
    HistoryChunk(const HistoryChunk&) = delete;
    HistoryChunk& operator=(const HistoryChunk&) = delete;

    // A content hash of the bytes, worked out once when first asked: only
    // chunks that a moved or changed block must be looked up among need it.
    uint64_t getHash() const;
    // Room for size bytes of a snapshot, held to the room the GL driver
    // keeps: throws std::bad_alloc when they cannot be had, as new does.
    static uint8_t* allocate(int64_t size);
    static uint64_t hashOf(const uint8_t* data, int64_t size);
    bool holds(const uint8_t* data, int64_t size) const;

    uint8_t* mData = nullptr;
    int64_t mSize = 0;

private:
    mutable uint64_t mHash = 0;
    mutable bool mHashed = false;
};

} // namespace vesk
