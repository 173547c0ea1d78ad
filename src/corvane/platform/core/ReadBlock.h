#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "corvane/platform/core/AutoBuffer.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"

namespace vesk {

// The next block with a label, loaded whole when it is constructed; its
// fields are then looked up by label. A missing block or field is silent:
// reads return false and the caller keeps its defaults.
class ReadBlock
{
public:
    using FieldLabel = Serializer::FieldLabel;

    ReadBlock(FieldLabel label, Serializer& serializer);
    ReadBlock(const ReadBlock&) = delete;
    ReadBlock& operator=(const ReadBlock&) = delete;

    // All zero when no block was found.
    const Serializer::BlockHeader& getHeader() const { return mHeader; }
    bool found() const { return mHeader.label != 0; }

    // Copies count values of the field. False, destination untouched, when
    // the field is absent; false with the size error logged when its size
    // differs (the destination then holds what both sizes cover).
    template <typename T>
    bool read(FieldLabel label, T* destination, uint32_t count);
    // As read, through a copy: a field of the wrong size leaves the
    // destination as it was.
    template <typename T>
    bool readIntact(FieldLabel label, T* destination, uint32_t count);
    // As readIntact, for values that must be finite: a field holding a NaN or
    // an infinity leaves the destination as it was, and a line names the
    // field, its block and the file.
    bool readFinite(FieldLabel label, float* destination, uint32_t count);
    bool readFinite(FieldLabel label, vect* destination, uint32_t count);
    // A matrix that is not wholly finite becomes the fallback (the identity
    // unless another is given), with the same line.
    bool readFinite(FieldLabel label, matrix* destination, const matrix& fallback = matrix());

    void readSizeError(uint32_t requestedSize, const Serializer::FieldHeader* field) const;

    // The size in bytes of the field, -1 when it is absent: a reader learns
    // whether a field holds what it needs before it allocates for it.
    int64_t getFieldSize(FieldLabel label) const;

private:
    // The first field with the label that lies within the data, or null.
    const Serializer::FieldHeader* findField(FieldLabel label) const;
    // Copies a field of plain values; bools take each byte as 0 or 1.
    bool readPlain(FieldLabel label, void* destination, uint64_t requestedSize, bool asBools);
    // The rule of every readFinite: a field that is not wholly finite takes
    // the fallback's values when there is one, else leaves the destination.
    bool readFinite(FieldLabel label, float* destination, uint32_t count, const float* fallback);

    Serializer::BlockHeader mHeader;
    // Of the stream's file, for messages; null for a stream in memory.
    const char* mPath;
    AutoBuffer<16, Serializer::FieldHeader> mFields;
    AutoBuffer<256, char> mData;
};

template <typename T>
bool ReadBlock::read(FieldLabel label, T* destination, uint32_t count)
{
    static_assert(std::is_trivially_copyable_v<T>, "plain values only; strings have their own form");
    return readPlain(label, destination, static_cast<uint64_t>(count) * sizeof(T), std::is_same_v<T, bool>);
}

template <typename T>
bool ReadBlock::readIntact(FieldLabel label, T* destination, uint32_t count)
{
    AutoBuffer<16, T> copy;
    if (!copy.resize(count, false) || !read(label, copy.data, count))
        return false;
    std::copy(copy.data, copy.data + count, destination);
    return true;
}

template <>
bool ReadBlock::read<std::string>(FieldLabel label, std::string* destination, uint32_t count);

} // namespace vesk
