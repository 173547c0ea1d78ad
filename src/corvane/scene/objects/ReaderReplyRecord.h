#pragma once

#include <cstdint>

#include "corvane/platform/core/Serializer.h"

namespace vesk {

// The header of one record of the model reader's reply (ReaderReply), sent
// as it lies in memory: the record's kind (the label of its first block)
// and the count of bytes that follow; and the labels of the records' kinds
// and fields, for the reader that writes them and the program that reads
// them.
struct ReaderReplyRecord
{
    using FieldLabel = Serializer::FieldLabel;

    struct Labels
    {
        FieldLabel node = Serializer::makeLabel("Node");
        FieldLabel end = Serializer::makeLabel("End");
        FieldLabel name = Serializer::makeLabel("name");
        FieldLabel transform = Serializer::makeLabel("xform");
        FieldLabel tangent = Serializer::makeLabel("tangent");
        FieldLabel count = Serializer::makeLabel("count");
        FieldLabel error = Serializer::makeLabel("error");
    };

    FieldLabel kind = 0;
    uint64_t size = 0;
};
static_assert(sizeof(ReaderReplyRecord) == 16, "the header is sent as it lies in memory");

// The labels, one set for both ends.
inline constexpr ReaderReplyRecord::Labels sReaderReplyLabels;

} // namespace vesk
