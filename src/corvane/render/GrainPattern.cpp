/*
 * Fills the grain texture from a generator seeded with 0, so every call returns the same bytes.
 */
#include "corvane/render/GrainPattern.h"

namespace vesk {

namespace {

uint32_t next(uint32_t state)
{
    return state * 214013u + 2531011u;
}

} // namespace

std::vector<uint8_t> GrainPattern::generate()
{
    std::vector<uint8_t> bytes(sSize * sSize);
    uint32_t state = 0;
    for (uint8_t& byte : bytes) {
        const uint32_t first = next(state);
        state = next(first);
        // Only the top byte of each state is used, and the mean of two such bytes stays within 0
        // to 255.
        byte = static_cast<uint8_t>(((first >> 24) + (state >> 24)) >> 1);
    }
    return bytes;
}

} // namespace vesk
