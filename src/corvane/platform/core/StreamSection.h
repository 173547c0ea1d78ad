#pragma once

#include <cstdint>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// The next bytes of a stream read front to back, as a stream of their own:
// its length is the length given, its positions count from its start, a move
// forward reads and drops the bytes passed over, and a move back is refused.
// So a reader that checks every size against the bytes left (Serializer,
// ReadBlock) can read a part of a stream that cannot seek, such as a pipe,
// and never reads past the part.
class StreamSection final : public Stream
{
public:
    StreamSection(Stream& source, int64_t length) : mSource(source), mLength(length) {}

    // The length given, whatever the source holds.
    int64_t length() const override { return mLength; }
    int64_t getPosition() const override { return mPosition; }
    // False for a move back, past the end, or past where the source ends.
    bool setPosition(int64_t position) override;
    // At most the bytes the section has left; fewer when the source ends.
    int64_t read(void* dst, int64_t n) override;
    int64_t write(const void*, int64_t) override { return 0; }
    bool valid() const override { return mSource.valid(); }

private:
    Stream& mSource;
    int64_t mLength;
    int64_t mPosition = 0;
};

} // namespace vesk
