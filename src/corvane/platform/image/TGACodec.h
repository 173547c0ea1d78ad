#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// Truevision TGA: uncompressed and run-length true-colour and grey files
// read into BGRA8; BGRA8, RGB5_A1 and R8 images written uncompressed.
class TGACodec
{
public:
    static SmartReference<Image> read(Stream& stream);
    static bool write(const SmartReference<Image>& image, Stream& stream);
};

} // namespace vesk
