#pragma once

#include <cstdint>

#include "corvane/platform/core/Serializer.h"

namespace vesk {

// A block of raw bytes that the caller writes straight to the stream
// between construction and `commit`; the stream must allow moving back.
class WriteRawBlock
{
public:
    // Writes a header whose data size is a placeholder, 0xFFFFFFFF.
    WriteRawBlock(Serializer::FieldLabel label, Serializer& serializer);
    WriteRawBlock(const WriteRawBlock&) = delete;
    WriteRawBlock& operator=(const WriteRawBlock&) = delete;

    // Patches the data size into the header, returns to the end and
    // flushes. False when a write came up short, the stream would not move,
    // or the raw data reached 4 GiB (logged; the placeholder then stays).
    bool commit();

private:
    Stream& mStream;
    int64_t mStart;
    Serializer::BlockHeader mHeader;
    bool mWritten;
};

} // namespace vesk
