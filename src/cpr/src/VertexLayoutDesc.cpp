/*
 * Builds and checks vertex layout descriptions. add places each new attribute at the current end
 * of its stream, so the attributes of a stream are packed in the order they were added.
 * computeStrides later fills unset strides from that same end, and valid rechecks every field,
 * since callers may also fill attribs directly.
 */
#include "cpr/src/VertexLayoutDesc.h"

#include <algorithm>

#include "cpr/src/Capabilities.h"
#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

uint32_t attribEnd(const VertexLayoutDesc::Attrib& attrib)
{
    // An out-of-range format counts as zero bytes so the size table is never read past its end;
    // valid refuses such formats separately.
    return uint32_t(attrib.offset) + (attrib.format < VERTEX_FORMAT_COUNT ? VertexAttribSizes[attrib.format] : 0);
}

} // namespace

bool VertexLayoutDesc::add(uint32_t designator, uint8_t format, uint32_t stream)
{
    if (designator >= sMaxAttribs) {
        CPR_REPORT_ARGS("add", "invalid vertex attrib, max is %i", int(sMaxAttribs));
        return false;
    }
    if (format >= VERTEX_FORMAT_COUNT) {
        CPR_REPORT("add", "invalid vertex attrib format");
        return false;
    }
    if (stream >= sMaxStreams) {
        CPR_REPORT("add", "invalid buffer index");
        return false;
    }
    if (attribCount >= sMaxAttribs) {
        CPR_REPORT("add", "descriptor is full");
        return false;
    }
    // Example: adding a FLOAT3 and then a UBYTE4N on stream 0 gives offsets 0 and 12, and the
    // stream then ends at byte 16.
    const uint32_t offset = streamEnd(stream);
    // The offset and the stride computed from it must fit their bytes.
    if (offset + VertexAttribSizes[format] > sMaxStride) {
        CPR_REPORT_ARGS("add", "vertex stream %u would be longer than %i bytes", stream, int(sMaxStride));
        return false;
    }
    attribs[attribCount++] = {uint8_t(designator), format, uint8_t(offset), uint8_t(stream)};
    return true;
}

void VertexLayoutDesc::computeStrides()
{
    for (uint32_t stream = 0; stream < sMaxStreams; ++stream) {
        // The value is clamped to sMaxStride so that a hand-filled attribute ending past byte 255
        // cannot wrap the one-byte stride.
        if (strides[stream] == 0)
            strides[stream] = uint8_t(std::min(streamEnd(stream), sMaxStride));
    }
}

bool VertexLayoutDesc::valid(bool report) const
{
    // attribCount is a uint16_t, so a value set directly can exceed sMaxAttribs; it must be
    // refused before the loop indexes attribs.
    if (attribCount < 1 || attribCount > sMaxAttribs)
        return CPR_REFUSE(report, "invalid value: attribCount must be at least 1 and at most %i. current value is %i",
                          int(sMaxAttribs), attribCount);
    if (indexFormat >= INDEX_FORMAT_COUNT)
        return CPR_REFUSE(report, "invalid index format");
    const bool packedFormat = Capabilities::get().vertexFormat1010102;
    for (int index = 0; index < attribCount; ++index) {
        const Attrib& attrib = attribs[index];
        if (attrib.designator >= sMaxAttribs)
            return CPR_REFUSE(report, "attribute designator is invalid for attrib %i", index);
        if (attrib.format == VERTEX_FORMAT_NONE || attrib.format >= VERTEX_FORMAT_COUNT)
            return CPR_REFUSE(report, "format is invalid for attrib %i", index);
        if (attrib.format == VERTEX_FORMAT_UINT1010102N && !packedFormat)
            return CPR_REFUSE(report, "VERTEX_FORMAT_UINT1010102N is not supported on this device (attrib %i)",
                              index);
        if (attrib.stream >= sMaxStreams)
            return CPR_REFUSE(report, "stream index is invalid for attrib %i", index);
        // Because the offset is one byte, an attribute can still overflow the stride: a FLOAT4 at
        // offset 250 ends at 266 and is refused.
        if (attribEnd(attrib) > sMaxStride)
            return CPR_REFUSE(report, "attrib %i ends past byte %i of its stream", index, int(sMaxStride));
    }
    return true;
}

uint32_t VertexLayoutDesc::streamEnd(uint32_t stream) const
{
    uint32_t end = 0;
    // The count is clamped so an oversized attribCount never reads past the end of attribs.
    const int count = std::min<int>(attribCount, sMaxAttribs);
    for (int index = 0; index < count; ++index) {
        if (attribs[index].stream == stream)
            end = std::max(end, attribEnd(attribs[index]));
    }
    return end;
}

} // namespace cpr
