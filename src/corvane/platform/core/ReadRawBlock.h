#pragma once

#include <cstdint>

#include "corvane/platform/core/Serializer.h"

namespace vesk {

// Finds the next block with a label and leaves the stream at its raw
// bytes; the caller reads exactly dataSize of them before asking for the
// next block. The size has been checked against what the stream holds.
class ReadRawBlock
{
public:
    ReadRawBlock(Serializer::FieldLabel label, Serializer& serializer);

    bool found = false;
    uint64_t dataSize = 0;
};

} // namespace vesk
