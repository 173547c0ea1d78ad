#include "cpr/src/AllocatorDefault.h"

#include <new>

#include "cpr/src/ConstInit.h"

namespace cpr {

CPR_CONSTINIT AllocatorDefault sDefaultAllocator;

void* AllocatorDefault::allocate(size_t bytes)
{
    // Nothing is thrown across the library's interface: a failure is null.
    return ::operator new(bytes, std::nothrow);
}

void AllocatorDefault::free(void* block, size_t)
{
    ::operator delete(block);
}

} // namespace cpr
