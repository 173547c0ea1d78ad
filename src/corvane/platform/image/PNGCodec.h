#pragma once

#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// PNG through libpng's simplified interface, reading and writing the stream
// through a stdio adapter.
class PNGCodec
{
public:
    // Premultiplied BGRA8, bottom row first; null with the library's reason
    // in failure. A 16-bit file without gamma information counts as sRGB,
    // like its 8-bit siblings.
    static SmartReference<Image> read(Stream& stream, std::string& failure);
    // Level 0 of a BGRA8 image, taken as straight alpha; the image is only read.
    static bool write(const Image& image, Stream& stream);
};

} // namespace vesk
