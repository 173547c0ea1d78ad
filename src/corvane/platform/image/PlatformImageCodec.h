#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// PNG, JPEG and TIFF through their libraries. A file is recognised by its
// leading bytes, not by its name, so a misnamed file still decodes.
class PlatformImageCodec
{
public:
    // Premultiplied BGRA8, bottom row first, read from the stream's current
    // position; null and a logged line when the data cannot be decoded.
    static SmartReference<Image> load(Stream& stream);

    // A BGRA8 image's first level, taken as straight alpha; the image is
    // only read. False and a logged line when it cannot be written.
    static bool savePNG(const SmartReference<Image>& image, Stream& stream);
    // quality from 0 to 1.
    static bool saveJPEG(const SmartReference<Image>& image, Stream& stream, float quality);

private:
    using Encoder = bool (*)(const Image& image, Stream& stream, float quality);
    static bool save(const SmartReference<Image>& image, Stream& stream, Encoder encode, float quality);
};

} // namespace vesk
