#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"

namespace corvane_test {

// A memory stream that counts its flushes and, once `limit` bytes have
// been written, writes no more (a full disk).
class LimitedWriteStream : public vesk::MemoryWriteStream
{
public:
    explicit LimitedWriteStream(int64_t limit = INT64_MAX) : MemoryWriteStream(64, 64), mLimit(limit) {}

    int64_t write(const void* src, int64_t n) override;
    void flush() override { ++mFlushes; }
    int flushes() const { return mFlushes; }

private:
    int64_t mLimit;
    int64_t mWritten = 0;
    int mFlushes = 0;
};

// A stream that counts the calls that reach the stream it wraps: each
// read (with the bytes it delivered and the largest size asked for), and
// each move of the position.
class CountingStream : public vesk::Stream
{
public:
    explicit CountingStream(vesk::Stream& inner) : mInner(inner) {}

    bool valid() const override { return mInner.valid(); }
    int64_t read(void* dst, int64_t n) override;
    int64_t write(const void*, int64_t) override { return 0; }
    int64_t length() const override { return mInner.length(); }
    int64_t getPosition() const override { return mInner.getPosition(); }
    bool setPosition(int64_t position) override;
    bool seek(int64_t offset) override;

    int mReads = 0;
    int mMoves = 0;
    int64_t mBytes = 0;
    int64_t mLargestRead = 0;

private:
    vesk::Stream& mInner;
};

// A memory stream that, like the undo history's, refuses to move to its
// very end.
class EndRefusingStream : public vesk::MemoryReadStream
{
public:
    using MemoryReadStream::MemoryReadStream;
    bool setPosition(int64_t position) override;
};

constexpr vesk::Serializer::FieldLabel label(const char* text)
{
    return vesk::Serializer::makeLabel(text);
}

// Bytes read back through a memory stream and a serializer; the copy
// holds exactly the bytes given, so the sanitizers see any read past them.
struct ReadBack
{
    explicit ReadBack(const std::string& all, size_t length = std::string::npos)
        : bytes(all.substr(0, length)), stream(bytes.data(), static_cast<int64_t>(bytes.size())), serializer(stream)
    {
    }

    const std::string bytes;
    vesk::MemoryReadStream stream;
    vesk::Serializer serializer;
};

// The bytes with the values of a field of the first block with the label
// overwritten by as many bytes; the test fails when there is no such field
// of that size.
std::string withField(const std::string& bytes, vesk::Serializer::FieldLabel block,
                      vesk::Serializer::FieldLabel field, const void* values, size_t size);

// What a memory stream holds, as a byte string.
std::string contents(const vesk::MemoryWriteStream& stream);
// Bytes as lower-case hex pairs without separators, for comparing with
// hand-written layouts.
std::string hex(const std::string& bytes);

} // namespace corvane_test
