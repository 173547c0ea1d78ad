/*
 * Builds one block in memory and writes it out in one go. Each write adds a field header (its
 * label, the data size so far as its offset, and its byte size), reserves matching room at the end
 * of the data buffer and fills it. Any refusal, whether the block would reach 4 GiB or a buffer
 * cannot grow, is logged and sets mRefused; commit then writes nothing but still flushes.
 */
#include "corvane/platform/core/WriteBlock.h"

#include <algorithm>
#include <cstring>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/Serializable.h"

namespace vesk {

namespace {

constexpr uint32_t kFieldGrowth = 32;
// Bytes asked for beyond each needed size, so that a run of small fields does not resize the data
// buffer every time.
constexpr uint64_t kDataSlack = 2048;
// The data size is stored in 32 bits.
constexpr uint64_t kMaxDataSize = UINT32_MAX;

// A short or negative count from the stream counts as failure.
bool writeWhole(Stream& stream, const void* data, uint64_t size)
{
    return stream.write(data, static_cast<int64_t>(size)) == static_cast<int64_t>(size);
}

} // namespace

WriteBlock::WriteBlock(FieldLabel label, Serializer& serializer) : mStream(serializer.getStream()), mLabel(label)
{
}

void WriteBlock::refuse(const char* reason, uint64_t size)
{
    char text[9];
    Serializer::labelText(mLabel, text);
    Log::error("block '%s' %s %llu bytes", text, reason, static_cast<unsigned long long>(size));
    mRefused = true;
}

// The sum is taken in 64 bits, so it cannot wrap: at 4,294,967,000 bytes, a request for 1000 more
// is refused.
bool WriteBlock::fits(uint64_t size)
{
    if (mDataSize + size <= kMaxDataSize)
        return true;
    refuse("must stay below 4 GiB, refused", size);
    return false;
}

bool WriteBlock::addField(const Serializer::FieldHeader& header)
{
    if (mFieldCount == mFields.size && !mFields.resize(mFields.size + kFieldGrowth, true)) {
        refuse("cannot grow its field list by", kFieldGrowth * sizeof(header));
        return false;
    }
    mFields.data[mFieldCount++] = header;
    return true;
}

char* WriteBlock::reserveData(uint32_t n)
{
    if (!fits(n))
        return nullptr;
    const uint32_t size = mDataSize + n;
    if (size > mData.size) {
        // The sum is 64-bit, so near the limit the slack is cut at UINT32_MAX rather than
        // wrapping; a block needing 100 bytes asks for 2148.
        const uint64_t capacity = std::min(size + kDataSlack, kMaxDataSize);
        if (!mData.resize(static_cast<uint32_t>(capacity), true)) {
            refuse("cannot allocate", capacity);
            return nullptr;
        }
    }
    char* place = mData.data + mDataSize;
    mDataSize = size;
    return place;
}

char* WriteBlock::reserveField(FieldLabel label, uint64_t size)
{
    // fits runs first, so the casts to 32 bits cannot truncate.
    if (!fits(size) || !addField({label, mDataSize, static_cast<uint32_t>(size)}))
        return nullptr;
    char* place = reserveData(static_cast<uint32_t>(size));
    // Drops the header just added when its data cannot be had, so that headers and data stay in
    // step.
    if (!place)
        --mFieldCount;
    return place;
}

bool WriteBlock::writeBytes(FieldLabel label, const void* values, uint64_t size)
{
    char* place = reserveField(label, size);
    if (!place)
        return false;
    // An empty field gets a header and no copy, so values need not point at anything.
    if (size != 0)
        std::memcpy(place, values, size);
    return true;
}

template <>
bool WriteBlock::write<bool>(FieldLabel label, const bool* values, uint32_t count)
{
    char* place = reserveField(label, count);
    if (!place)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        place[i] = values[i] ? 1 : 0;
    return true;
}

template <>
bool WriteBlock::write<std::string>(FieldLabel label, const std::string* values, uint32_t count)
{
    char* place = reserveField(label, Serializable<std::string>::length(values, count));
    if (!place)
        return false;
    Serializable<std::string>::write(place, values, count);
    return true;
}

template <>
bool WriteBlock::write<const char*>(FieldLabel label, const char* const* values, uint32_t count)
{
    char* place = reserveField(label, Serializable<const char*>::length(values, count));
    if (!place)
        return false;
    Serializable<const char*>::write(place, values, count);
    return true;
}

bool WriteBlock::commit()
{
    if (mLabel == 0)
        return true;
    const Serializer::BlockHeader header{mLabel, mFieldCount, mDataSize};
    bool written = !mRefused && writeWhole(mStream, &header, sizeof(header));
    // Cleared before the writes, so a later commit returns true at once even when this one failed.
    mLabel = 0;
    if (mFieldCount != 0) {
        written = written && writeWhole(mStream, mFields.data, uint64_t{mFieldCount} * sizeof(Serializer::FieldHeader));
        written = written && writeWhole(mStream, mData.data, mDataSize);
        mFields.resize(0, false);
        mData.resize(0, false);
        mFieldCount = 0;
        mDataSize = 0;
    }
    // Exactly one flush per committed block, whatever happened: the undo
    // history keeps one chunk per flush.
    mStream.flush();
    return written;
}

} // namespace vesk
