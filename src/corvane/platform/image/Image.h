#pragma once

#include <cstdint>

#include "corvane/platform/image/ImageDesc.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// A picture in main memory: one or six faces, each a chain of mip levels
// of one pixel format. Rows lie bottom row first, without padding, slice
// after slice, the order in which the render device uploads them.
class Image : public SmartReferenceObject
{
public:
    // One face at one mip level.
    struct Plane
    {
        uint8_t* data = nullptr;
        uint64_t size = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t depth = 0;
    };

    // faces x mipLevels planes, face-major: face f, level l at l + f x mipLevels.
    Plane* planes = nullptr;
    ImageDesc desc;

    // Sizes of 0 become 1 and an unknown format becomes BGRA8. The pixel
    // bytes are not initialised. When the memory cannot be had, or the image
    // is larger than ImageLimits allows, a line is logged and the image holds
    // no levels (mipLevels 0, no planes).
    explicit Image(const ImageDesc& description);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A new image, or null when its memory cannot be had.
    static SmartReference<Image> create(const ImageDesc& description);

    // Grows or shrinks the chain to count levels, reusing the bytes of every
    // plane whose size stays the same, so level 0 stays where it is. On
    // failure (logged) the image is left as it was.
    bool allocateChain(unsigned count);
    bool allocateMipmaps() { return allocateChain(getFullChainLength(desc.width, desc.height, desc.depth)); }

    // The plane of a face and level, or null when the image has no such plane.
    Plane* getPlane(unsigned level, unsigned face) const;

    // 1 + floor(log2(largest side)): halvings down to 1 x 1 x 1, plus one.
    static unsigned getFullChainLength(uint32_t width, uint32_t height, uint32_t depth);
    // A side of a level: halved per level, never below 1.
    static uint32_t getLevelSize(uint32_t size, unsigned level);
    // Bytes of one plane (block formats hold whole 4 x 4 blocks), in checked
    // 64-bit arithmetic: false when the size does not fit.
    static bool getPlaneByteSize(uint8_t format, uint32_t width, uint32_t height, uint32_t depth, uint64_t& size);

private:
    bool getChainByteSize(unsigned count, uint64_t& total) const;
    void logAllocationFailure(unsigned count) const;
    void freePlanes();
};

} // namespace vesk
