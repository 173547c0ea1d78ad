/*
 * Each block is one allocation: a 16-byte Header holding the entry count and the allocation's own
 * address, followed by the payload that callers receive. getCount and release step back
 * sizeof(Header) from the payload, so they take only pointers returned by allocate. release works
 * out the size from the stored count and the entryBytes it is given.
 */
#include "cpr/src/LibraryBlock.h"

#include "cpr/src/Allocator.h"

namespace cpr {

namespace {

// 16 bytes, so the payload keeps the allocator's alignment.
struct alignas(16) Header
{
    uint32_t count;
    void* address;
};

Header* headerOf(const void* payload)
{
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(payload)) - sizeof(Header));
}

size_t blockBytes(uint32_t count, size_t entryBytes)
{
    return sizeof(Header) + size_t(count) * entryBytes;
}

} // namespace

void* LibraryBlock::allocate(uint32_t count, size_t entryBytes)
{
    Allocator* allocator = Allocator::getInstance();
    // With no allocator installed, the result is null, just as when the allocation fails.
    void* address = allocator ? allocator->allocate(blockBytes(count, entryBytes)) : nullptr;
    if (!address)
        return nullptr;
    Header* header = static_cast<Header*>(address);
    header->count = count;
    header->address = address;
    return header + 1;
}

uint32_t LibraryBlock::getCount(const void* payload)
{
    return headerOf(payload)->count;
}

void LibraryBlock::release(void* payload, size_t entryBytes)
{
    Allocator* allocator = Allocator::getInstance();
    if (!payload || !allocator)
        return;
    const Header* header = headerOf(payload);
    allocator->free(header->address, blockBytes(header->count, entryBytes));
}

} // namespace cpr
