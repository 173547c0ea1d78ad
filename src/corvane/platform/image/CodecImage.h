#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/image/Image.h"

namespace vesk {

// What the library codecs share: the image they decode into, which is made
// only when the shared limit allows its size (the size comes from the
// file), and the scaling of one 8-bit value by another.
class CodecImage
{
public:
    // a x b / 255, rounded to the nearest: colour by alpha, ink by ink.
    static uint8_t multiplyBytes(unsigned a, unsigned b)
    {
        const unsigned product = a * b + 128;
        return static_cast<uint8_t>((product + (product >> 8)) >> 8);
    }

    // A new image of one face and one level, or null with the reason in
    // failure when the size is over the limit or the memory cannot be had.
    static SmartReference<Image> create(uint32_t width, uint32_t height, uint8_t format, std::string& failure);
};

} // namespace vesk
