#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "corvane/platform/core/AutoBuffer.h"
#include "corvane/platform/core/Serializer.h"

namespace vesk {

// One block of typed fields, assembled in memory and written to the stream
// by `commit` in at most three writes.
class WriteBlock
{
public:
    using FieldLabel = Serializer::FieldLabel;

    WriteBlock(FieldLabel label, Serializer& serializer);
    WriteBlock(const WriteBlock&) = delete;
    WriteBlock& operator=(const WriteBlock&) = delete;

    // One field of count values: plain values as they lie in memory, bools
    // one byte each, strings (std::string, const char*) as a uint32 length
    // and the bytes. False, with a log line, when the block would reach 4 GiB.
    template <typename T>
    bool write(FieldLabel label, const T* values, uint32_t count);

    // False, with a log line, when the header list cannot grow.
    bool addField(const Serializer::FieldHeader& header);
    // Room for n more bytes at the end of the data; null, with a log line,
    // when the data would reach 4 GiB or cannot be had.
    char* reserveData(uint32_t n);

    // Writes header, field headers and data, then flushes the stream. False
    // when a write came up short, or (writing nothing) when a field was
    // refused. A second commit writes nothing.
    bool commit();

private:
    bool writeBytes(FieldLabel label, const void* values, uint64_t size);
    // addField and reserveData for a field of the given size, or null.
    char* reserveField(FieldLabel label, uint64_t size);
    bool fits(uint64_t size);
    void refuse(const char* reason, uint64_t size);

    Stream& mStream;
    FieldLabel mLabel;
    uint32_t mFieldCount = 0;
    AutoBuffer<16, Serializer::FieldHeader> mFields;
    uint32_t mDataSize = 0;
    AutoBuffer<256, char> mData;
    bool mRefused = false;
};

template <typename T>
bool WriteBlock::write(FieldLabel label, const T* values, uint32_t count)
{
    static_assert(std::is_trivially_copyable_v<T>, "plain values only; strings have their own form");
    return writeBytes(label, values, static_cast<uint64_t>(count) * sizeof(T));
}

template <>
bool WriteBlock::write<bool>(FieldLabel label, const bool* values, uint32_t count);
template <>
bool WriteBlock::write<std::string>(FieldLabel label, const std::string* values, uint32_t count);
template <>
bool WriteBlock::write<const char*>(FieldLabel label, const char* const* values, uint32_t count);

} // namespace vesk
