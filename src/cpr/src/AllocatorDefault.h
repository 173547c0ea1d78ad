#pragma once

#include "cpr/src/Allocator.h"

namespace cpr {

// Blocks from the global heap.
class AllocatorDefault final : public Allocator
{
public:
    constexpr AllocatorDefault() = default;
    void* allocate(size_t bytes) override;
    void free(void* block, size_t bytes) override;
};

extern AllocatorDefault sDefaultAllocator;

} // namespace cpr
