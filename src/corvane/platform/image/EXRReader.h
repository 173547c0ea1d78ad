#pragma once

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace vesk {

// OpenEXR files through the library's RGBA interface over an EXRStream.
class EXRReader
{
public:
    // The data window as an RGBAF16 image (R, G, B, A halves), its top line
    // last, like every image here, whatever order the file stores its lines
    // in. Every error the library raises ends here: it is logged and the
    // result is null.
    static SmartReference<Image> read(Stream& stream);
};

} // namespace vesk
