#pragma once

#include <cstdint>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// The labelled-block container of scene, sky and undo files. A stream of
// blocks is nothing but blocks one after another; each block is a
// BlockHeader, one FieldHeader per field, then the fields' bytes packed in
// the order they were added. All numbers are little-endian.
class Serializer
{
public:
    // Up to eight ASCII characters, the first in the lowest byte, so that a
    // label reads as text in the file.
    using FieldLabel = uint64_t;

    struct BlockHeader
    {
        FieldLabel label = 0;
        uint32_t fieldCount = 0;
        // Bytes of field data, or of raw data.
        uint32_t dataSize = 0;
    };

    struct FieldHeader
    {
        FieldLabel label = 0;
        // Of the field's bytes within the block's data.
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    explicit Serializer(Stream& stream) : mStream(stream) {}

    Stream& getStream() const { return mStream; }

    static constexpr FieldLabel makeLabel(const char* text)
    {
        FieldLabel label = 0;
        for (unsigned i = 0; i < 8 && text[i]; ++i)
            label |= static_cast<FieldLabel>(static_cast<unsigned char>(text[i])) << (8 * i);
        return label;
    }
    // The label's eight characters, NUL-terminated.
    static void labelText(FieldLabel label, char (&text)[9]);

    // Scans forward for the next block with the label, passing over the
    // others; the stream is left just after the header found. A header cut
    // short, a block that claims more bytes than the stream has left, or a
    // stream that refuses to move past a block ends the search for good:
    // nothing is found from that place on.
    bool findBlock(FieldLabel label, BlockHeader& out);

    // Bytes from the position to the end of the stream, 0 when past it.
    static int64_t bytesLeft(const Stream& stream);

private:
    bool endSearch();

    Stream& mStream;
    // Where a search gave up; -1 while none has.
    int64_t mSearchEnd = -1;
};

static_assert(sizeof(Serializer::BlockHeader) == 16 && sizeof(Serializer::FieldHeader) == 16,
              "block and field headers are stored as they lie in memory");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "block files are little-endian");

} // namespace vesk
