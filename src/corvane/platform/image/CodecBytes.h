#pragma once

#include <cstdint>
#include <cstring>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// Byte-level helpers shared by the image codecs: fixed-endian fields
// assembled byte by byte (so the host's order never matters), reads that
// zero what a short file does not cover, and writes that report a short
// write.
class CodecBytes
{
public:
    static uint16_t getLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
    static uint32_t getLE32(const uint8_t* p) { return uint32_t(getLE16(p)) | uint32_t(getLE16(p + 2)) << 16; }
    static uint16_t getBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
    static uint32_t getBE32(const uint8_t* p) { return uint32_t(getBE16(p)) << 16 | getBE16(p + 2); }
    static uint64_t getBE64(const uint8_t* p) { return uint64_t(getBE32(p)) << 32 | getBE32(p + 4); }

    static uint8_t* putLE16(uint8_t* p, uint32_t v);
    static uint8_t* putLE32(uint8_t* p, uint32_t v);
    static uint8_t* putBE16(uint8_t* p, uint32_t v);
    static uint8_t* putBE32(uint8_t* p, uint32_t v);

    // A 5-bit colour field widened to 8 bits, its top bits repeated below.
    static uint8_t expand5(uint32_t c) { return uint8_t((c & 31) << 3 | (c & 31) >> 2); }

    // Reads up to n bytes from any reader with read(void*, int64_t) (a
    // stream or a read-ahead window) and zeroes what the input does not
    // cover. Returns the bytes read.
    template <typename Reader>
    static uint64_t readOrZero(Reader& reader, void* dst, uint64_t n)
    {
        uint8_t* out = static_cast<uint8_t*>(dst);
        uint64_t done = 0;
        while (done < n) {
            const int64_t got = reader.read(out + done, static_cast<int64_t>(n - done));
            if (got <= 0) {
                std::memset(out + done, 0, n - done);
                break;
            }
            done += static_cast<uint64_t>(got);
        }
        return done;
    }

    // False when the stream took fewer than n bytes.
    static bool writeAll(Stream& stream, const void* src, uint64_t n);
};

} // namespace vesk
