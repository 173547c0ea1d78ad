#include "corvane/material/substance/SubstanceResultImage.h"

#include <algorithm>
#include <cstring>

#include "corvane/platform/image/ImageEditor.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

constexpr uint8_t sCompressed = 0x02;
// Beside the compressed bit, bits 0x01 and 0x08 tell the block format.
constexpr uint8_t sCompressedKind = 0x09;
constexpr uint8_t sCompressedBC1 = 0x01;
constexpr uint8_t sCompressedBC2 = 0x09;
constexpr uint8_t sLayout = 0x0f;
constexpr uint8_t sLayoutOneValue = 0x0c;
constexpr uint8_t sLayoutThreeValues = 0x08;
constexpr uint8_t sWide = 0x10;

// No format: the result is skipped.
constexpr uint8_t sNoFormat = cpr::PIXEL_FORMAT_COUNT;

uint8_t chooseFormat(uint8_t format, bool grey)
{
    if (format & sCompressed) {
        if ((format & sCompressedKind) == sCompressedBC2)
            return cpr::PIXEL_FORMAT_BC2;
        return (format & sCompressedKind) == sCompressedBC1 ? uint8_t(cpr::PIXEL_FORMAT_BC1) : sNoFormat;
    }
    if ((format & sLayout) == sLayoutOneValue && grey)
        return format & sWide ? cpr::PIXEL_FORMAT_R16 : cpr::PIXEL_FORMAT_R8;
    return format & sWide ? cpr::PIXEL_FORMAT_RGBA16 : cpr::PIXEL_FORMAT_BGRA8;
}

// Values per pixel of the result's data to spread over four channels with
// an opaque alpha; 0 when the data is copied as it is.
int spreadValues(uint8_t format, bool grey)
{
    if (format & sCompressed)
        return 0;
    if ((format & sLayout) == sLayoutOneValue)
        return grey ? 0 : 1;
    return (format & sLayout) == sLayoutThreeValues ? 3 : 0;
}

// Writes each pixel's values, the last repeated up to blue, and an opaque
// alpha, in the order red, green, blue, alpha.
void spread(const uint8_t* source, Image::Plane& plane, int values, size_t valueBytes)
{
    const uint64_t pixels = uint64_t(plane.width) * plane.height;
    const uint16_t opaque = valueBytes == 1 ? 0xff : 0xffff;
    uint8_t* target = plane.data;
    for (uint64_t pixel = 0; pixel < pixels; ++pixel) {
        for (int channel = 0; channel < 3; ++channel)
            std::memcpy(target + channel * valueBytes, source + std::min(channel, values - 1) * valueBytes,
                        valueBytes);
        if (valueBytes == 1)
            target[3] = uint8_t(opaque);
        else
            std::memcpy(target + 3 * valueBytes, &opaque, valueBytes);
        source += values * valueBytes;
        target += 4 * valueBytes;
    }
}

void reorderChannels(const SmartReference<Image>& image, uint8_t order)
{
    // The pixels were written red first; BGRA8 memory holds blue first.
    const bool bgra = image->desc.format == cpr::PIXEL_FORMAT_BGRA8;
    const unsigned base[4] = {bgra ? 2u : 0u, 1u, bgra ? 0u : 2u, 3u};
    unsigned map[4];
    for (int i = 0; i < 4; ++i)
        map[i] = order == 0 ? base[i] : (order >> (2 * base[i])) & 3;
    ImageEditor::swizzle(image, map);
}

} // namespace

SmartReference<Image> SubstanceResultImage::make(const SubstanceRenderResult& result, bool grey)
{
    const uint8_t format = chooseFormat(result.format, grey);
    if (format == sNoFormat || result.width == 0 || result.height == 0)
        return {};
    const SmartReference<Image> image = Image::create(ImageDesc(result.width, result.height, format));
    if (!image || !image->planes)
        return {};
    Image::Plane& plane = image->planes[0];
    const int values = spreadValues(result.format, grey);
    const size_t valueBytes = result.format & sWide ? 2 : 1;
    // Only as many bytes as the data holds are read: a short result is
    // skipped like one of an unknown format.
    const uint64_t needed = values ? uint64_t(plane.width) * plane.height * values * valueBytes : plane.size;
    if (result.data.size() < needed)
        return {};
    if (values)
        spread(result.data.data(), plane, values, valueBytes);
    else
        std::memcpy(plane.data, result.data.data(), size_t(plane.size));
    reorderChannels(image, result.channelOrder);
    ImageEditor::flipVertical(image);
    return image;
}

} // namespace vesk
