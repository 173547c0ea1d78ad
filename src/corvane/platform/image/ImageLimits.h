#pragma once

#include <cstdint>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageDesc.h"

namespace vesk {

// The largest image that may be allocated, the one limit for every image.
// Sizes in files are whatever the file says, so every reader (and the
// libraries behind the PNG, JPEG, TIFF and OpenEXR readers) asks here before
// it allocates anything and refuses a larger file with its own message.
// Fuzz targets and their corpus replay lower the byte limit at start, so that
// the fuzzer's memory limit still finds real leaks and overruns instead of
// large, legitimate images, and the replay refuses exactly what the fuzzer
// refused.
class ImageLimits
{
public:
    static constexpr uint32_t sMaxSide = 32768;
    static constexpr uint64_t sDefaultMaxBytes = uint64_t(4) << 30;

    // All faces and levels of one image together.
    static uint64_t getMaxBytes() { return sMaxBytes; }
    static void setMaxBytes(uint64_t bytes) { sMaxBytes = bytes; }

    // Whether an image of this description stays within both limits: every
    // side at most sMaxSide texels (0 counting as 1, as Image does) and all
    // faces and levels together (a mipLevels other than 1 asking for the
    // full chain, as Image does) at most getMaxBytes(). Logs nothing.
    static bool allows(const ImageDesc& desc);
    // A new image for a file's contents: null, with the reader's own
    // refusal line logged, beyond the limits; null when memory is short.
    static SmartReference<Image> create(const ImageDesc& desc, const char* refusal);

    // The most pixels a format makes of its bytes: `pixels` out of every
    // `bytes` (raw data: one pixel per pixel size; run-length data: a
    // packet's pixels per packet byte).
    struct Expansion
    {
        uint64_t pixels;
        uint64_t bytes;
    };
    // Images of up to this many pixels are read from however short a file,
    // so that a truncated file still gives its picture, zero where it ends.
    static constexpr uint64_t sUnfilledPixelFloor = uint64_t(1) << 18;
    // As create, and refused the same way when the image has more pixels than
    // the file's bytes after the header (bytesLeft) could fill at the
    // format's expansion, and than the floor: a tiny file declaring a huge
    // size must not make the reader allocate and clear that size before it
    // finds there is no data.
    static SmartReference<Image> createFillable(const ImageDesc& desc, const char* refusal, int64_t bytesLeft,
                                                Expansion expansion);
    // The rule createFillable applies, for pixels (or any units a format
    // decodes, such as sample bytes) that a reader needs room for.
    static bool canFill(uint64_t pixels, int64_t bytesLeft, Expansion expansion);

private:
    static uint64_t sMaxBytes;
};

} // namespace vesk
