#include "corvane/platform/core/ReadBlock.h"

#include <cmath>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/Serializable.h"

namespace vesk {

namespace {

// A block's first read of its field headers or data, in bytes; each further
// read asks for as much as has come.
constexpr uint32_t sFirstBlockRead = 64 * 1024;

uint32_t clampTo32(uint64_t size)
{
    return static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX));
}

// Reads up to count values into the buffer, grown with the values that come,
// so that a count the header claims costs no more than what the stream
// holds: a pipe's length, or a part of one, is only what it claims. held
// says how many came; false when memory runs out.
template <uint32_t N, typename T>
bool readGrowing(Stream& stream, AutoBuffer<N, T>& buffer, uint32_t count, uint32_t& held)
{
    const uint32_t firstStep = sFirstBlockRead / sizeof(T);
    held = 0;
    while (held < count) {
        const uint32_t step = std::min(count - held, std::max(held, firstStep));
        if (!buffer.resize(held + step, true))
            return false;
        const int64_t bytes = int64_t{step} * int64_t{sizeof(T)};
        const int64_t got = std::max<int64_t>(stream.read(buffer.data + held, bytes), 0);
        held += static_cast<uint32_t>(got / int64_t{sizeof(T)});
        if (got != bytes)
            break;
    }
    return true;
}

} // namespace

ReadBlock::ReadBlock(FieldLabel label, Serializer& serializer) : mPath(serializer.getStream().getPath())
{
    Serializer::BlockHeader header;
    if (!serializer.findBlock(label, header))
        return;
    Stream& stream = serializer.getStream();
    const int64_t end = stream.getPosition() + int64_t{header.fieldCount} * 16 + header.dataSize;
    uint32_t fields = 0, dataBytes = 0;
    if (!readGrowing(stream, mFields, header.fieldCount, fields) ||
        !readGrowing(stream, mData, header.dataSize, dataBytes)) {
        stream.setPosition(end);
        return;
    }
    mHeader = header;
    // A stream that delivers less than it claimed: only what arrived counts.
    mHeader.fieldCount = fields;
    mHeader.dataSize = dataBytes;
}

const Serializer::FieldHeader* ReadBlock::findField(FieldLabel label) const
{
    for (uint32_t i = 0; i < mHeader.fieldCount; ++i) {
        const Serializer::FieldHeader& field = mFields.data[i];
        if (field.label == label && uint64_t{field.offset} + field.size <= mHeader.dataSize)
            return &field;
    }
    return nullptr;
}

int64_t ReadBlock::getFieldSize(FieldLabel label) const
{
    const Serializer::FieldHeader* field = findField(label);
    return field ? int64_t{field->size} : -1;
}

bool ReadBlock::readPlain(FieldLabel label, void* destination, uint64_t requestedSize, bool asBools)
{
    const Serializer::FieldHeader* field = findField(label);
    if (!field)
        return false;
    const char* bytes = mData.data + field->offset;
    const uint64_t size = std::min<uint64_t>(requestedSize, field->size);
    if (asBools) {
        bool* flags = static_cast<bool*>(destination);
        for (uint64_t i = 0; i < size; ++i)
            flags[i] = bytes[i] != 0;
    } else if (size != 0) {
        std::memcpy(destination, bytes, size);
    }
    if (requestedSize == field->size)
        return true;
    readSizeError(clampTo32(requestedSize), field);
    return false;
}

template <>
bool ReadBlock::read<std::string>(FieldLabel label, std::string* destination, uint32_t count)
{
    const Serializer::FieldHeader* field = findField(label);
    if (!field)
        return false;
    uint32_t consumed = 0;
    if (Serializable<std::string>::read(mData.data + field->offset, field->size, destination, count, consumed) &&
        consumed == field->size)
        return true;
    readSizeError(consumed, field);
    return false;
}

bool ReadBlock::readFinite(FieldLabel label, float* destination, uint32_t count)
{
    return readFinite(label, destination, count, nullptr);
}

bool ReadBlock::readFinite(FieldLabel label, vect* destination, uint32_t count)
{
    return readFinite(label, &destination->x, count * 4, nullptr);
}

bool ReadBlock::readFinite(FieldLabel label, matrix* destination, const matrix& fallback)
{
    return readFinite(label, destination->m, 16, fallback.m);
}

bool ReadBlock::readFinite(FieldLabel label, float* destination, uint32_t count, const float* fallback)
{
    AutoBuffer<16, float> copy;
    if (!copy.resize(count, false) || !read(label, copy.data, count))
        return false;
    if (std::all_of(copy.data, copy.data + count, [](float value) { return std::isfinite(value); })) {
        std::copy(copy.data, copy.data + count, destination);
        return true;
    }
    char field[9], block[9];
    Serializer::labelText(label, field);
    Serializer::labelText(mHeader.label, block);
    Log::error("ignoring field '%s' of block '%s' in %s: not a finite number", field, block,
               mPath ? mPath : "memory");
    if (fallback)
        std::copy(fallback, fallback + count, destination);
    return false;
}

// "expected" is what the reader asked the field for, "read" what the file
// holds in it.
void ReadBlock::readSizeError(uint32_t requestedSize, const Serializer::FieldHeader* field) const
{
    char text[9];
    Serializer::labelText(field->label, text);
    Log::error("ReadBlock read size error, field '%s' expected %u bytes, read %u. Check that this is a valid file, "
               "and that types are not mis-matched.",
               text, requestedSize, field->size);
}

} // namespace vesk
