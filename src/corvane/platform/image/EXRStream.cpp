/*
 * Adapts a Stream to OpenEXR's input interface, turning short reads and refused seeks into
 * Iex::InputExc.
 */
#include "corvane/platform/image/EXRStream.h"

#include <OpenEXR/IexBaseExc.h>

namespace vesk {

EXRStream::EXRStream(Stream& stream) : Imf::IStream("vesk_exr"), mStream(stream), mStart(stream.getPosition()) {}

bool EXRStream::read(char c[], int n)
{
    const int64_t got = mStream.read(c, n);
    if (got < n)
        throw Iex::InputExc("unexpected end of the stream");
    return true;
}

uint64_t EXRStream::tellg()
{
    return static_cast<uint64_t>(mStream.getPosition() - mStart);
}

void EXRStream::seekg(uint64_t position)
{
    int64_t target = 0;
    // Positions beyond INT64_MAX, or a start plus position that overflows, are refused before the
    // stream sees them.
    if (position > uint64_t(INT64_MAX) ||
        __builtin_add_overflow(mStart, static_cast<int64_t>(position), &target) || !mStream.setPosition(target))
        throw Iex::InputExc("cannot seek in the stream");
}

} // namespace vesk
