#include "corvane/platform/core/ReadRawBlock.h"

namespace vesk {

ReadRawBlock::ReadRawBlock(Serializer::FieldLabel label, Serializer& serializer)
{
    Serializer::BlockHeader header;
    if (!serializer.findBlock(label, header))
        return;
    // Field headers in front of raw data are passed over; read in order,
    // where the block is as it was written, it has none.
    if (serializer.searchesNextOnly() && header.fieldCount != 0)
        return;
    if (!serializer.getStream().seek(int64_t{header.fieldCount} * 16))
        return;
    found = true;
    dataSize = header.dataSize;
}

} // namespace vesk
