/*
 * Makes a decode target only after rejecting zero sides and sizes the shared limit refuses, and
 * gives the reason as text on failure.
 */
#include "corvane/platform/image/CodecImage.h"

#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/StringFormat.h"

namespace vesk {

SmartReference<Image> CodecImage::create(uint32_t width, uint32_t height, uint8_t format, std::string& failure)
{
    const ImageDesc desc(width, height, format);
    if (width == 0 || height == 0 || !ImageLimits::allows(desc)) {
        char text[64];
        // Two 32-bit numbers of at most ten digits each keep this message well under 64
        // characters.
        StringFormat::format(text, sizeof text, "size %u x %u is out of range", width, height);
        failure = text;
        return {};
    }
    SmartReference<Image> image = Image::create(desc);
    if (!image)
        failure = "out of memory";
    return image;
}

} // namespace vesk
