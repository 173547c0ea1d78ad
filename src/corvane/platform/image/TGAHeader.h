#pragma once

#include <cstdint>

#include "corvane/platform/core/Stream.h"

namespace vesk {

// The 18-byte Truevision TGA file header; 16-bit fields are little-endian.
struct TGAHeader
{
    static constexpr int SIZE = 18;
    // Image descriptor bit 5: the first row in the file is the top row.
    static constexpr uint8_t DESCRIPTOR_TOP_FIRST = 0x20;

    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;

    // Reads the 18 header bytes; fields a short file lacks read as 0.
    void read(Stream& stream);
    void write(uint8_t out[SIZE]) const;
};

} // namespace vesk
