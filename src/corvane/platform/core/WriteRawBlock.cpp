/*
 * Frames raw bytes that the caller streams directly. The constructor notes the position and writes
 * a header whose size is a placeholder; commit measures what followed, moves back to patch the
 * size in, then returns to the end and flushes.
 */
#include "corvane/platform/core/WriteRawBlock.h"

#include "corvane/platform/core/Log.h"

namespace vesk {

namespace {

constexpr uint32_t kSizePlaceholder = 0xFFFFFFFF;

bool writeHeader(Stream& stream, const Serializer::BlockHeader& header)
{
    return stream.write(&header, sizeof(header)) == static_cast<int64_t>(sizeof(header));
}

} // namespace

WriteRawBlock::WriteRawBlock(Serializer::FieldLabel label, Serializer& serializer)
    : mStream(serializer.getStream()), mStart(mStream.getPosition()), mHeader{label, 0, kSizePlaceholder},
      mWritten(writeHeader(mStream, mHeader))
{
}

bool WriteRawBlock::commit()
{
    const int64_t end = mStream.getPosition();
    // For example, a block started at 100 and ending at 100 + header + 50 gets a size of 50; a
    // negative size means the stream moved back past the header.
    const int64_t size = end - mStart - static_cast<int64_t>(sizeof(mHeader));
    bool written = mWritten;
    if (size < 0) {
        written = false;
    } else if (size >= int64_t{kSizePlaceholder}) {
        char text[9];
        Serializer::labelText(mHeader.label, text);
        Log::error("raw block '%s' must stay below 4 GiB, %lld bytes refused", text, static_cast<long long>(size));
        written = false;
    } else if (written) {
        mHeader.dataSize = static_cast<uint32_t>(size);
        written = mStream.setPosition(mStart) && writeHeader(mStream, mHeader);
    }
    // The stream returns to the end even on failure, so the next block follows the raw data.
    written = mStream.setPosition(end) && written;
    // One flush per block on every path: the undo history keeps a chunk per flush.
    mStream.flush();
    return written;
}

} // namespace vesk
