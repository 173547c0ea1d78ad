#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// Windows BMP, read only: uncompressed 16-, 24- and 32-bit files into BGRA8.
class BMPCodec
{
public:
    static SmartReference<Image> read(Stream& stream);
};

} // namespace vesk
