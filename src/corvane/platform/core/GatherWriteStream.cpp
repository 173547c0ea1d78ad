/*
 * Holds the output as an ordered list of pieces, each either a run of copied bytes in mCopies or a
 * pointer to the caller's bytes, and sendTo replays them in order. A write at the end appends, and
 * a write elsewhere patches copied bytes in place. Pieces are pushed with start equal to the
 * length so far, so they stay sorted by start.
 */
#include "corvane/platform/core/GatherWriteStream.h"

#include <algorithm>
#include <cstring>

namespace vesk {

int64_t GatherWriteStream::write(const void* src, int64_t n)
{
    if (n <= 0)
        return 0;
    const char* bytes = static_cast<const char*>(src);
    return mPosition == mLength ? append(bytes, n) : overwrite(bytes, n);
}

// Writes of sReferenceBytes or more are kept by pointer and never copied, so the caller's buffer
// must outlive sendTo.
int64_t GatherWriteStream::append(const char* src, int64_t n)
{
    if (n >= sReferenceBytes) {
        mPieces.push_back(Piece{mLength, n, src, 0});
    } else {
        // Small writes in a row make one run of copies.
        const bool extends = !mPieces.empty() && !mPieces.back().reference &&
                             mPieces.back().copyOffset + size_t(mPieces.back().size) == mCopies.size();
        // For example, writes of 10 and then 20 bytes become one piece of 30. A large write in
        // between starts a new copied piece.
        if (extends)
            mPieces.back().size += n;
        else
            mPieces.push_back(Piece{mLength, n, nullptr, mCopies.size()});
        mCopies.insert(mCopies.end(), src, src + n);
    }
    mLength += n;
    mPosition = mLength;
    return n;
}

int64_t GatherWriteStream::overwrite(const char* src, int64_t n)
{
    // Finds the last piece whose start is at or before the position, which is the piece holding
    // it.
    const auto after = std::upper_bound(mPieces.begin(), mPieces.end(), mPosition,
                                        [](int64_t position, const Piece& piece) { return position < piece.start; });
    if (after == mPieces.begin())
        return 0;
    const Piece& piece = *(after - 1);
    const int64_t offset = mPosition - piece.start;
    // For example, with a piece starting at 100 of size 8 and the position at 104, 4 bytes fit but
    // 5 return 0.
    if (piece.reference || offset + n > piece.size)
        return 0;
    std::memcpy(mCopies.data() + piece.copyOffset + size_t(offset), src, size_t(n));
    // A patch ending at the length leaves the position there, so the next write appends.
    mPosition += n;
    return n;
}

bool GatherWriteStream::setPosition(int64_t position)
{
    if (position < 0 || position > mLength)
        return false;
    mPosition = position;
    return true;
}

bool GatherWriteStream::sendTo(Stream& out) const
{
    for (const Piece& piece : mPieces) {
        // A null reference means the piece's bytes sit in mCopies at copyOffset.
        const char* bytes = piece.reference ? piece.reference : mCopies.data() + piece.copyOffset;
        if (out.write(bytes, piece.size) != piece.size)
            return false;
    }
    return true;
}

} // namespace vesk
