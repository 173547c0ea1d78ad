#pragma once

#include <cstdint>
#include <vector>

namespace vesk {

// One rendered output: the top level of its picture, rows top row first.
struct SubstanceRenderResult
{
    uint16_t width = 0;
    uint16_t height = 0;
    // Bit 0x02: block-compressed (with 0x01 and 0x08 telling which); low
    // four bits 0x0c: one value per pixel, 0x08: three; bit 0x10: 16-bit
    // values.
    uint8_t format = 0;
    // Four 2-bit source indices, one per output channel; 0 keeps the order.
    uint8_t channelOrder = 0;
    std::vector<uint8_t> data;
};

} // namespace vesk
