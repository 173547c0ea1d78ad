/*
 * Points the library at the default heap allocator until the installed one is destroyed.
 */
#include "cpr/src/Allocator.h"

#include "cpr/src/AllocatorDefault.h"
#include "cpr/src/ConstInit.h"

namespace cpr {

CPR_CONSTINIT Allocator* Allocator::sInstance = &sDefaultAllocator;

Allocator::~Allocator()
{
    if (sInstance == this)
        sInstance = nullptr;
}

} // namespace cpr
