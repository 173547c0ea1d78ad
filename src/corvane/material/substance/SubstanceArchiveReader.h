#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk {

// Takes the description out of a Substance archive held in memory: a 7-Zip
// archive (no other container is accepted) whose first entry named "*.xml"
// is the description. Every size on the way is capped and counted as the
// bytes arrive, never taken from the archive's own headers, so a hostile
// archive costs bounded time and memory.
class SubstanceArchiveReader
{
public:
    // Larger archive files are refused before they are read.
    static constexpr uint64_t sMaxFileBytes = uint64_t(256) << 20;
    // Entries looked at before the description.
    static constexpr int sMaxEntries = 4096;
    static constexpr uint64_t sMaxDescriptionBytes = uint64_t(16) << 20;
    // Bytes decompressed to pass the entries before the description (in a
    // solid block, passing an entry means decompressing it).
    static constexpr uint64_t sMaxSkippedBytes = uint64_t(256) << 20;

    // False when the bytes are no 7-Zip archive, hold no description, are
    // damaged or pass a cap.
    static bool readDescription(const uint8_t* data, size_t size, std::string& description);
};

} // namespace vesk
