#include "corvane/platform/core/Serializer.h"

#include <algorithm>
#include <cstring>

namespace vesk {

namespace {

// The most one read of a search asks for: large enough that the stream's
// calls cost little beside the copying, small enough that the bytes are
// still in the cache when the search passes over them (a megabyte is
// several times slower on a file of zeros).
constexpr int64_t sMaxReadAhead = 64 * 1024;

} // namespace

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

bool Serializer::moveStream(int64_t position, int64_t streamAt)
{
    return position == streamAt || mStream.setPosition(position);
}

bool Serializer::windowHeader(Window& window, int64_t position, int64_t& streamAt, BlockHeader& header)
{
    const int64_t headerBytes = sizeof(BlockHeader);
    if (position + headerBytes > window.start + window.size) {
        if (!moveStream(position, streamAt))
            return false;
        mReadAhead.resize(static_cast<size_t>(window.nextRead));
        window.start = position;
        window.size = std::max<int64_t>(mStream.read(mReadAhead.data(), window.nextRead), 0);
        window.nextRead = std::min(window.nextRead * 2, sMaxReadAhead);
        streamAt = position + window.size;
        if (window.size < headerBytes)
            return false;
    }
    std::memcpy(&header, mReadAhead.data() + (position - window.start), sizeof(header));
    return true;
}

int64_t Serializer::pastEmptyHeaders(const Window& window, int64_t position, int64_t end) const
{
    const int64_t last = std::min(window.start + window.size, end) - static_cast<int64_t>(sizeof(BlockHeader));
    uint64_t words[2];
    for (; position <= last; position += sizeof(words)) {
        std::memcpy(words, mReadAhead.data() + (position - window.start), sizeof(words));
        if ((words[0] | words[1]) != 0)
            break;
    }
    return position;
}

bool Serializer::findBlock(FieldLabel label, BlockHeader& out)
{
    return search(&label, out);
}

void Serializer::passRest()
{
    BlockHeader none;
    search(nullptr, none);
}

bool Serializer::search(const FieldLabel* label, BlockHeader& out)
{
    // A stream that refused a seek may still stand inside a block: reading
    // on from there would take its data for headers.
    if (mSearchEnd >= 0 && mStream.getPosition() == mSearchEnd)
        return false;
    const int64_t length = mStream.length();
    int64_t position = mStream.getPosition();
    int64_t streamAt = position;
    // The first read takes one header, as the block wanted is often the next.
    Window window{position, 0, sizeof(BlockHeader)};
    while (position < length) {
        BlockHeader header;
        if (!windowHeader(window, position, streamAt, header))
            return endSearch();
        const int64_t next = position + static_cast<int64_t>(sizeof(header));
        // 64-bit: 16 x a 32-bit count plus a 32-bit size cannot wrap.
        const int64_t extent = 16 * static_cast<int64_t>(header.fieldCount) + header.dataSize;
        if (extent > length - next) {
            moveStream(next, streamAt);
            return endSearch();
        }
        if (label && header.label == *label) {
            if (!moveStream(next, streamAt))
                return endSearch();
            out = header;
            return true;
        }
        if (mSearch == SEARCH_NEXT) {
            moveStream(next, streamAt);
            return endSearch();
        }
        if (mPassHook && header.label != 0)
            mPassHook(header.label, mPassHookUser);
        position = next + extent;
        // A file of zeros is one run of empty blocks, none of them the one
        // wanted: passed in one go rather than parsed one by one.
        if (!label || *label != 0)
            position = pastEmptyHeaders(window, position, length);
    }
    return moveStream(position, streamAt) ? false : endSearch();
}

} // namespace vesk
