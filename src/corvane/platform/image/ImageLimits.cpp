#include "corvane/platform/image/ImageLimits.h"

#include <algorithm>

#include "corvane/platform/core/Log.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

uint64_t ImageLimits::sMaxBytes = sDefaultMaxBytes;

bool ImageLimits::allows(const ImageDesc& desc)
{
    const uint32_t width = std::max(desc.width, 1u);
    const uint32_t height = std::max(desc.height, 1u);
    const uint32_t depth = std::max(desc.depth, 1u);
    if (std::max({width, height, depth}) > sMaxSide || desc.format >= cpr::PIXEL_FORMAT_COUNT)
        return false;
    const unsigned levels = desc.mipLevels == 1 ? 1 : Image::getFullChainLength(width, height, depth);
    uint64_t faceBytes = 0;
    for (unsigned level = 0; level < levels; ++level) {
        uint64_t size = 0;
        Image::getPlaneByteSize(desc.format, Image::getLevelSize(width, level), Image::getLevelSize(height, level),
                                Image::getLevelSize(depth, level), size);
        faceBytes += size;
    }
    // Sides of at most 2^15 keep the sum far from overflowing, and a face
    // within the limit keeps the product there too.
    return faceBytes <= sMaxBytes && faceBytes * std::max<uint64_t>(desc.faces, 1) <= sMaxBytes;
}

SmartReference<Image> ImageLimits::create(const ImageDesc& desc, const char* refusal)
{
    if (!allows(desc)) {
        Log::error("%s", refusal);
        return {};
    }
    return Image::create(desc);
}

SmartReference<Image> ImageLimits::createFillable(const ImageDesc& desc, const char* refusal, int64_t bytesLeft,
                                                 Expansion expansion)
{
    if (!allows(desc))
        return create(desc, refusal);
    // Sides within the limit keep this product far from overflowing.
    const uint64_t pixels =
        uint64_t(std::max(desc.width, 1u)) * std::max(desc.height, 1u) * std::max(desc.depth, 1u);
    if (!canFill(pixels, bytesLeft, expansion)) {
        Log::error("%s", refusal);
        return {};
    }
    return create(desc, refusal);
}

bool ImageLimits::canFill(uint64_t pixels, int64_t bytesLeft, Expansion expansion)
{
    // Whole groups of bytes, and one more for a group cut short; a group
    // count at least the pixel count keeps the product from overflowing.
    const uint64_t groups = uint64_t(std::max<int64_t>(bytesLeft, 0)) / expansion.bytes + 1;
    return pixels <= sUnfilledPixelFloor || groups >= pixels || groups * expansion.pixels >= pixels;
}

} // namespace vesk
