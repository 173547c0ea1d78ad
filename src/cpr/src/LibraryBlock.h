#pragma once

#include <cstddef>
#include <cstdint>

namespace cpr {

// A variable-sized block of the library (a prepared shader text, a log, a
// parameter table): one allocation from the installed allocator, a small
// header with the entry count in front of the payload. The rest of the
// library handles only the payload pointer.
class LibraryBlock
{
public:
    // count entries of entryBytes each; null when the allocator fails.
    static void* allocate(uint32_t count, size_t entryBytes);
    static uint32_t getCount(const void* payload);
    // entryBytes must be the one given to allocate; null does nothing.
    static void release(void* payload, size_t entryBytes);
};

} // namespace cpr
