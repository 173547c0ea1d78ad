#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// Photoshop documents: the merged image of PSD and PSB files read into
// BGRA8, RGBA16 or RGBAF32; BGRA8 and RGBA16 images written as RGB PSD,
// optionally with one layer that keeps the alpha channel.
class PSDCodec
{
public:
    static SmartReference<Image> read(Stream& stream);
    static bool write(const SmartReference<Image>& image, Stream& stream, bool transparency);
};

} // namespace vesk
