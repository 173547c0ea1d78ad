#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// DirectDraw Surface files: block-compressed, half, float and 8- and 16-bit
// textures with their cube faces and mip chains, read and written.
class DDSCodec
{
public:
    static SmartReference<Image> read(Stream& stream);
    static bool write(const SmartReference<Image>& image, Stream& stream);
};

} // namespace vesk
