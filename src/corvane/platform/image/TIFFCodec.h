#pragma once

#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// TIFF reading through libtiff's RGBA interface, with the file opened over
// the stream from its current position.
class TIFFCodec
{
public:
    // The first picture of the file as premultiplied BGRA8, bottom row first;
    // null with the library's first error in failure.
    static SmartReference<Image> read(Stream& stream, std::string& failure);
};

} // namespace vesk
