/*
 * Allocates an image's pixel planes: the constructor normalizes the description and builds one
 * level or a mip chain, and create returns null when that failed. allocateChain sizes the whole
 * chain first, checks it against the shared byte limit, then builds a new plane array, face after
 * face with each face's levels consecutive. Blocks of unchanged size move over from the old array.
 * desc.mipLevels always counts the levels in planes, because getPlane and freePlanes index by it.
 */
#include "corvane/platform/image/Image.h"

#include <algorithm>
#include <new>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/ImageLimits.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

// A zero side becomes 1 and an unknown format BGRA8, so every level and byte size computed later
// is defined.
Image::Image(const ImageDesc& description) : desc(description)
{
    desc.width = std::max(desc.width, 1u);
    desc.height = std::max(desc.height, 1u);
    desc.depth = std::max(desc.depth, 1u);
    if (desc.format >= cpr::PIXEL_FORMAT_COUNT)
        desc.format = cpr::PIXEL_FORMAT_BGRA8;
    const bool oneLevel = description.mipLevels == 1;
    // Zero until a chain is allocated, so getPlane finds no old planes and a failed allocation
    // stays visible to create.
    desc.mipLevels = 0;
    if (oneLevel)
        allocateChain(1);
    else
        allocateMipmaps();
}

Image::~Image()
{
    freePlanes();
}

SmartReference<Image> Image::create(const ImageDesc& description)
{
    SmartReference<Image> image(new (std::nothrow) Image(description));
    if (!image) {
        Log::error("Image: cannot allocate an image record");
        return {};
    }
    // A constructor whose allocation failed leaves mipLevels at 0; such an image is released and
    // null returned.
    if (image->desc.mipLevels == 0)
        return {};
    return image;
}

bool Image::allocateChain(unsigned count)
{
    uint64_t total = 0;
    // The level count is a byte; larger counts are no chain at all.
    if (count > 255 || !getChainByteSize(count, total) || total > ImageLimits::getMaxBytes()) {
        logAllocationFailure(count);
        return false;
    }
    // Plane index is level + face * count; with no faces there is no array and fresh stays null.
    const unsigned planeCount = desc.faces * count;
    Plane* fresh = planeCount ? new (std::nothrow) Plane[planeCount] : nullptr;
    if (planeCount && !fresh) {
        logAllocationFailure(count);
        return false;
    }
    // First every block that cannot be reused, so that a failure leaves the
    // old planes untouched; then the reused blocks move over.
    for (unsigned face = 0; face < desc.faces; ++face) {
        for (unsigned level = 0; level < count; ++level) {
            Plane& plane = fresh[level + face * count];
            plane.width = getLevelSize(desc.width, level);
            plane.height = getLevelSize(desc.height, level);
            plane.depth = getLevelSize(desc.depth, level);
            getPlaneByteSize(desc.format, plane.width, plane.height, plane.depth, plane.size);
            // The current plane at the same level and face; its block is kept when the byte size
            // matches, e.g. growing a one-level chain keeps level 0's block.
            const Plane* old = getPlane(level, face);
            if (old && old->size == plane.size)
                continue;
            plane.data = new (std::nothrow) uint8_t[plane.size];
            if (!plane.data) {
                for (unsigned i = 0; i < planeCount; ++i)
                    delete[] fresh[i].data;
                delete[] fresh;
                logAllocationFailure(count);
                return false;
            }
        }
    }
    for (unsigned face = 0; face < desc.faces; ++face) {
        for (unsigned level = 0; level < count; ++level) {
            Plane& plane = fresh[level + face * count];
            Plane* old = getPlane(level, face);
            // Only planes that skipped allocation are still null; they take the old block, and
            // clearing the old pointer stops freePlanes from deleting it.
            if (!plane.data) {
                plane.data = old->data;
                old->data = nullptr;
            }
        }
    }
    // freePlanes walks the old mipLevels, so it runs before the count changes.
    freePlanes();
    planes = fresh;
    desc.mipLevels = static_cast<uint8_t>(count);
    return true;
}

Image::Plane* Image::getPlane(unsigned level, unsigned face) const
{
    if (level >= desc.mipLevels || face >= desc.faces)
        return nullptr;
    return &planes[level + face * desc.mipLevels];
}

// For 5 x 3 x 1 the largest side goes 5, 2, 1, giving 3 levels.
unsigned Image::getFullChainLength(uint32_t width, uint32_t height, uint32_t depth)
{
    unsigned count = 1;
    for (uint32_t size = std::max({width, height, depth}); size > 1; size >>= 1)
        ++count;
    return count;
}

uint32_t Image::getLevelSize(uint32_t size, unsigned level)
{
    // A shift of 32 or more is undefined for 32 bits, so deep levels are 1 outright; size 5 gives
    // 5, 2, 1, 1.
    return level < 32 ? std::max(size >> level, 1u) : 1u;
}

bool Image::getPlaneByteSize(uint8_t format, uint32_t width, uint32_t height, uint32_t depth, uint64_t& size)
{
    if (format >= cpr::PIXEL_FORMAT_COUNT)
        return false;
    uint64_t columns = width;
    uint64_t rows = height;
    // Block formats hold whole 4 x 4 blocks.
    if (cpr::isCompressedFormat(cpr::PixelFormat(format))) {
        // Rounded up to a whole block: 5 pixels become 8.
        columns = (columns + 3) & ~uint64_t(3);
        rows = (rows + 3) & ~uint64_t(3);
    }
    // Counted in bits so formats below a byte per pixel still multiply exactly; any overflow
    // refuses the size.
    uint64_t bits = cpr::PixelFormatSizes[format];
    if (__builtin_mul_overflow(bits, columns, &bits) || __builtin_mul_overflow(bits, rows, &bits) ||
        __builtin_mul_overflow(bits, uint64_t(depth), &bits))
        return false;
    size = bits / 8;
    return true;
}

bool Image::getChainByteSize(unsigned count, uint64_t& total) const
{
    uint64_t faceBytes = 0;
    for (unsigned level = 0; level < count; ++level) {
        uint64_t size = 0;
        if (!getPlaneByteSize(desc.format, getLevelSize(desc.width, level), getLevelSize(desc.height, level),
                              getLevelSize(desc.depth, level), size) ||
            __builtin_add_overflow(faceBytes, size, &faceBytes))
            return false;
    }
    // One face's chain times the face count, refused on overflow.
    return !__builtin_mul_overflow(faceBytes, uint64_t(desc.faces), &total);
}

void Image::logAllocationFailure(unsigned count) const
{
    Log::error("Image: cannot allocate %u levels of %u x %u x %u %s pixels in %u faces", count, desc.width,
               desc.height, desc.depth, cpr::PixelFormatNames[desc.format], unsigned(desc.faces));
}

void Image::freePlanes()
{
    // Relies on desc.mipLevels matching the planes array's length.
    for (unsigned i = 0; i < unsigned(desc.faces) * desc.mipLevels; ++i)
        delete[] planes[i].data;
    delete[] planes;
    planes = nullptr;
}

} // namespace vesk
