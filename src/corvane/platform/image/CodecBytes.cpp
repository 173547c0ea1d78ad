/*
 * Fixed-endian writers that return the position just past their bytes, so calls chain, and a
 * stream write repeated until every byte is taken.
 */
#include "corvane/platform/image/CodecBytes.h"

namespace vesk {

uint8_t* CodecBytes::putLE16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    return p + 2;
}

uint8_t* CodecBytes::putLE32(uint8_t* p, uint32_t v)
{
    return putLE16(putLE16(p, v), v >> 16);
}

uint8_t* CodecBytes::putBE16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
    return p + 2;
}

uint8_t* CodecBytes::putBE32(uint8_t* p, uint32_t v)
{
    // High half first: 0x12345678 becomes bytes 12 34 56 78.
    return putBE16(putBE16(p, v >> 16), v);
}

bool CodecBytes::writeAll(Stream& stream, const void* src, uint64_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(src);
    while (n > 0) {
        const int64_t wrote = stream.write(in, static_cast<int64_t>(n));
        // A write of zero or fewer bytes would never finish the loop, so it stops with false.
        if (wrote <= 0)
            return false;
        in += wrote;
        n -= static_cast<uint64_t>(wrote);
    }
    return true;
}

} // namespace vesk
