#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// Output gathered in memory to be sent on whole, for a record whose header
// names its length, known only once the record is written: small writes are
// copied, large ones kept as references to the caller's bytes, so a record
// of large lists costs no copy of them. The bytes of a large write (at least
// sReferenceBytes) must stay in place and unchanged until sendTo. A write
// at an earlier position (a block's size patched in) must lie within one
// small write made before; the length is the end of the last write.
class GatherWriteStream final : public Stream
{
public:
    static constexpr int64_t sReferenceBytes = 64 * 1024;

    GatherWriteStream() = default;
    GatherWriteStream(const GatherWriteStream&) = delete;
    GatherWriteStream& operator=(const GatherWriteStream&) = delete;

    bool valid() const override { return true; }
    int64_t read(void*, int64_t) override { return 0; }
    // n bytes at the position; 0 for a write back over anything but the
    // bytes of one small write.
    int64_t write(const void* src, int64_t n) override;
    int64_t length() const override { return mLength; }
    int64_t getPosition() const override { return mPosition; }
    // Fails for positions below 0 or beyond the length.
    bool setPosition(int64_t position) override;

    // Writes everything gathered to out, in order; false when out took less.
    bool sendTo(Stream& out) const;

private:
    // A run of the output: the caller's bytes, or copies at an offset of
    // mCopies when reference is null.
    struct Piece
    {
        int64_t start;
        int64_t size;
        const char* reference;
        size_t copyOffset;
    };

    int64_t append(const char* src, int64_t n);
    int64_t overwrite(const char* src, int64_t n);

    std::vector<Piece> mPieces;
    std::vector<char> mCopies;
    int64_t mLength = 0;
    int64_t mPosition = 0;
};

} // namespace vesk
