#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// Portable float maps: grey and colour files read into RGBAF32; RGBAF32 and
// RF32 images written little-endian.
class PFMCodec
{
public:
    static SmartReference<Image> read(Stream& stream);
    static bool write(const SmartReference<Image>& image, Stream& stream);
};

} // namespace vesk
