/*
 * Stream doubles for serializer tests: a write stream that stops taking bytes at a limit, a
 * wrapper that counts reads and moves on another stream, and a read stream that refuses to move to
 * its end. The helpers patch a field inside serialized bytes, copy out a write stream's bytes, and
 * print bytes as hex.
 */
#include "support/TestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace corvane_test {

int64_t LimitedWriteStream::write(const void* src, int64_t n)
{
    // The bytes still allowed, clamped to [0, n]: with limit 10, 8 already written and n 5, this
    // gives 2; once the limit is reached it gives 0.
    const int64_t allowed = std::clamp<int64_t>(mLimit - mWritten, 0, n);
    const int64_t written = MemoryWriteStream::write(src, allowed);
    // Counts what the base stream actually took, not what was asked for.
    mWritten += written;
    return written;
}

int64_t CountingStream::read(void* dst, int64_t n)
{
    ++mReads;
    // Records the size asked for, even when fewer bytes come back.
    mLargestRead = std::max(mLargestRead, n);
    const int64_t got = mInner.read(dst, n);
    // A negative result (an error) adds nothing to the byte count.
    mBytes += std::max<int64_t>(got, 0);
    return got;
}

bool CountingStream::setPosition(int64_t position)
{
    ++mMoves;
    return mInner.setPosition(position);
}

bool CountingStream::seek(int64_t offset)
{
    ++mMoves;
    return mInner.seek(offset);
}

bool EndRefusingStream::setPosition(int64_t position)
{
    // Positions at or past length() are refused: with length 10, position 9 goes on to the base
    // and position 10 returns false.
    return position < length() && MemoryReadStream::setPosition(position);
}

std::string withField(const std::string& bytes, vesk::Serializer::FieldLabel block,
                      vesk::Serializer::FieldLabel field, const void* values, size_t size)
{
    using Serializer = vesk::Serializer;
    std::string out = bytes;
    size_t at = 0;
    Serializer::BlockHeader header;
    // Walks the bytes block by block: a header, then fieldCount field headers, then dataSize bytes
    // of data.
    while (at + sizeof(header) <= out.size()) {
        std::memcpy(&header, out.data() + at, sizeof(header));
        const size_t fields = at + sizeof(header);
        // Field offsets count from the start of the block's data.
        const size_t data = fields + size_t{header.fieldCount} * sizeof(Serializer::FieldHeader);
        for (uint32_t i = 0; header.label == block && i < header.fieldCount && data <= out.size(); ++i) {
            Serializer::FieldHeader entry;
            std::memcpy(&entry, out.data() + fields + i * sizeof(entry), sizeof(entry));
            // Only a field of exactly that size, lying wholly inside the bytes, is overwritten.
            if (entry.label == field && entry.size == size && data + entry.offset + size <= out.size()) {
                std::memcpy(&out[data + entry.offset], values, size);
                return out;
            }
        }
        // Goes on to the next header, past other blocks and past a matching block that lacks the
        // field.
        at = data + header.dataSize;
    }
    // Fails the test but still returns the unchanged copy.
    ADD_FAILURE() << "no field of " << size << " bytes to overwrite";
    return out;
}

std::string contents(const vesk::MemoryWriteStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<size_t>(stream.length()));
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        // High nibble first: the byte 0x3a gives "3a".
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

} // namespace corvane_test
