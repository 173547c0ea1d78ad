#pragma once

#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// JPEG through libjpeg-turbo, reading and writing the stream through a stdio
// adapter. libjpeg reports errors by longjmp, so every call into it happens
// inside small functions that keep only plain data alive.
class JPEGCodec
{
public:
    // Opaque BGRA8, bottom row first; CMYK and YCCK files are decoded as
    // CMYK and converted here. Null with the library's reason in failure.
    static SmartReference<Image> read(Stream& stream, std::string& failure);
    // Level 0 of a BGRA8 image without its alpha, at a quality from 0 to 1;
    // the image is only read.
    static bool write(const Image& image, Stream& stream, float quality);
};

} // namespace vesk
