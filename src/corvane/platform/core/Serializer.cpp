#include "corvane/platform/core/Serializer.h"

#include <algorithm>

namespace vesk {

void Serializer::labelText(FieldLabel label, char (&text)[9])
{
    for (unsigned i = 0; i < 8; ++i)
        text[i] = static_cast<char>(label >> (8 * i));
    text[8] = 0;
}

int64_t Serializer::bytesLeft(const Stream& stream)
{
    return std::max<int64_t>(stream.length() - stream.getPosition(), 0);
}

bool Serializer::endSearch()
{
    mSearchEnd = mStream.getPosition();
    return false;
}

bool Serializer::findBlock(FieldLabel label, BlockHeader& out)
{
    // A stream that refused a seek may still stand inside a block: reading
    // on from there would take its data for headers.
    if (mSearchEnd >= 0 && mStream.getPosition() == mSearchEnd)
        return false;
    for (;;) {
        if (mStream.reachedEnd())
            return false;
        BlockHeader header;
        if (mStream.read(&header, sizeof(header)) != static_cast<int64_t>(sizeof(header)))
            return endSearch();
        // 64-bit: 16 x a 32-bit count plus a 32-bit size cannot wrap.
        const int64_t extent = 16 * static_cast<int64_t>(header.fieldCount) + header.dataSize;
        if (extent > bytesLeft(mStream))
            return endSearch();
        if (header.label == label) {
            out = header;
            return true;
        }
        if (!mStream.seek(extent))
            return endSearch();
    }
}

} // namespace vesk
