#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// Radiance HDR, read only: run-length RGBE and XYZE files into RGBAF32.
class HDRCodec
{
public:
    static SmartReference<Image> read(Stream& stream);
};

} // namespace vesk
