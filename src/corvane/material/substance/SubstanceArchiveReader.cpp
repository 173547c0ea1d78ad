#include "corvane/material/substance/SubstanceArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <memory>
#include <vector>

namespace vesk {

namespace {

const char sDescriptionSuffix[] = ".xml";
constexpr size_t sChunkBytes = 64 * 1024;

// The 7-Zip signature header: six signature bytes, the version, the CRC of
// the start header, and the start header itself: where the archive's header
// lies after the signature header and how long it is.
const uint8_t sSignature[] = {'7', 'z', 0xbc, 0xaf, 0x27, 0x1c};
constexpr size_t sSignatureHeaderBytes = 32;
constexpr size_t sHeaderOffsetAt = 12;
constexpr size_t sHeaderSizeAt = 20;

uint64_t readLittleEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The archive's header must lie inside the bytes: the container reader
// trusts the sizes inside a header it takes for that long, and would ask
// for memory by them.
bool headerFits(const uint8_t* data, size_t size)
{
    if (size < sSignatureHeaderBytes || std::memcmp(data, sSignature, sizeof(sSignature)) != 0)
        return false;
    const uint64_t offset = readLittleEndian64(data + sHeaderOffsetAt);
    const uint64_t length = readLittleEndian64(data + sHeaderSizeAt);
    const uint64_t room = size - sSignatureHeaderBytes;
    return offset <= room && length <= room - offset;
}

struct ArchiveCloser
{
    void operator()(archive* reader) const { archive_read_free(reader); }
};

bool isDescription(archive_entry* entry)
{
    const char* name = archive_entry_pathname(entry);
    if (!name)
        name = archive_entry_pathname_utf8(entry);
    const size_t length = name ? std::strlen(name) : 0;
    const size_t suffix = std::strlen(sDescriptionSuffix);
    return length >= suffix && std::strcmp(name + length - suffix, sDescriptionSuffix) == 0;
}

// Reads the current entry's data chunk by chunk, adding its size to total;
// false on a damaged stream or when total passes the limit. Kept bytes go
// to kept when it is given.
bool readEntry(archive* reader, uint64_t& total, uint64_t limit, std::string* kept)
{
    std::vector<char> chunk(sChunkBytes);
    for (;;) {
        const la_ssize_t got = archive_read_data(reader, chunk.data(), chunk.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        total += uint64_t(got);
        if (total > limit)
            return false;
        if (kept)
            kept->append(chunk.data(), size_t(got));
    }
}

} // namespace

bool SubstanceArchiveReader::readDescription(const uint8_t* data, size_t size, std::string& description)
{
    if (!data || size > sMaxFileBytes || !headerFits(data, size))
        return false;
    const std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
    if (!reader || archive_read_support_format_7zip(reader.get()) != ARCHIVE_OK ||
        archive_read_open_memory(reader.get(), data, size) != ARCHIVE_OK)
        return false;
    uint64_t skipped = 0;
    for (int entries = 0; entries < sMaxEntries; ++entries) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return false;
        if (isDescription(entry)) {
            uint64_t read = 0;
            std::string text;
            if (!readEntry(reader.get(), read, sMaxDescriptionBytes, &text))
                return false;
            description.swap(text);
            return true;
        }
        if (!readEntry(reader.get(), skipped, sMaxSkippedBytes, nullptr))
            return false;
    }
    return false;
}

} // namespace vesk
