#pragma once

#include <cstddef>

namespace cpr {

// The memory provider for the library's own variable-sized blocks. The
// installed one never changes while the program runs.
class Allocator
{
public:
    constexpr Allocator() = default;
    // Destroying the installed allocator (only at exit) leaves none, and the
    // library's frees then skip the release.
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    // Null when the memory cannot be had.
    virtual void* allocate(size_t bytes) = 0;
    // bytes is the size that was allocated.
    virtual void free(void* block, size_t bytes) = 0;

    static Allocator* getInstance() { return sInstance; }

private:
    static Allocator* sInstance;
};

} // namespace cpr
