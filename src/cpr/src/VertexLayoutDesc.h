#pragma once

#include <cstdint>

#include "cpr/src/VertexFormat.h"

namespace cpr {

enum IndexFormat : uint8_t { INDEX_FORMAT_NONE, INDEX_FORMAT_16, INDEX_FORMAT_32, INDEX_FORMAT_COUNT };

// The vertex inputs of a layout: which attribute (cpr_vattrib0 to 15) reads
// what from which vertex buffer (stream), and the index format. Offsets and
// strides are bytes below 256. The constructor leaves it empty.
struct VertexLayoutDesc
{
    static constexpr uint32_t sMaxAttribs = 16;
    static constexpr uint32_t sMaxStreams = 16;
    // The furthest byte an attribute may end at: strides are one byte.
    static constexpr uint32_t sMaxStride = 255;

    struct Attrib
    {
        uint8_t designator; // the attribute location, cpr_vattrib<designator>
        uint8_t format;     // VertexFormat
        uint8_t offset;     // bytes from the start of the stream's vertex
        uint8_t stream;     // which vertex buffer
    };

    // Appends an attribute after the furthest one of its stream. False,
    // with a report whatever the caller wants, for a designator, format or
    // stream out of range, a full description, or a stream that would grow
    // past sMaxStride.
    bool add(uint32_t designator, uint8_t format, uint32_t stream);
    // Every stream whose stride is 0 gets the end of its furthest attribute
    // (0 for a stream without attributes); strides set by the caller stay.
    void computeStrides();
    // Reports the first problem when report is on; a packed format needs a
    // device that has it.
    bool valid(bool report) const;

    Attrib attribs[sMaxAttribs] = {};
    uint8_t strides[sMaxStreams] = {};
    uint16_t attribCount = 0;
    uint8_t indexFormat = INDEX_FORMAT_NONE;

private:
    // The furthest end of the attributes of a stream.
    uint32_t streamEnd(uint32_t stream) const;
};

} // namespace cpr
