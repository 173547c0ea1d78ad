#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/Image.h"

namespace vesk {

// The image a library codec decodes into. The size comes from the file, so
// the image is made only when the shared limit allows it.
class CodecImage
{
public:
    // A new image of one face and one level, or null with the reason in
    // failure when the size is over the limit or the memory cannot be had.
    static SmartReference<Image> create(uint32_t width, uint32_t height, uint8_t format, std::string& failure);
};

} // namespace vesk
