#pragma once

#include <cstdint>
#include <vector>

namespace vesk {

// The film grain's noise: a square of bytes, each the mean of two values of
// a 32-bit linear congruential generator, so that values cluster about
// mid-grey as grain does. The same bytes on every run and platform.
class GrainPattern
{
public:
    // Texels along each side.
    static constexpr uint32_t sSize = 128;

    // sSize x sSize bytes, rows in order.
    static std::vector<uint8_t> generate();
};

} // namespace vesk
