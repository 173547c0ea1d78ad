/*
 * Validates a texture description against the device's capabilities and derives its sizes: tight
 * row and slice pitches per mip level and the total bytes over all levels and faces. valid reads
 * size limits and per-format support from Capabilities::get(), so those must be filled in before
 * it runs. Every level size comes from mipSize, which halves a dimension per level but never goes
 * below 1.
 */
#include "cpr/src/TextureDesc.h"

#include <algorithm>

#include "cpr/src/Capabilities.h"
#include "cpr/src/CubeTextureData.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/TextureData.h"

namespace cpr {

namespace {

bool multipleOf4(uint32_t size)
{
    return size % 4 == 0;
}

} // namespace

bool TextureDesc::valid(bool report) const
{
    // Each check returns at the first problem, so a description with several problems reports only
    // one.
    const Context& context = Capabilities::get();
    const bool is3D = type == TEXTURE_3D;
    if (width == 0 || height == 0 || (is3D && depth == 0))
        return CPR_REFUSE(report, "texture has zero area, dimensions must be nonzero");
    if (width > context.maxTextureSize || height > context.maxTextureSize)
        return CPR_REFUSE(report, "width or height too large, platform limit is %u", context.maxTextureSize);
    if (is3D && depth > context.maxTextureSize)
        return CPR_REFUSE(report, "depth too large, platform limit is %u", context.maxTextureSize);
    if (mipLevels == 0)
        return CPR_REFUSE(report, "mipLevels must be at least 1");
    if (mipLevels > TEXTURE_MAX_MIP_LEVELS)
        return CPR_REFUSE(report, "mipLevels is too high (maximum is %i)", TEXTURE_MAX_MIP_LEVELS);
    if (type == TEXTURE_CUBE && width != height)
        return CPR_REFUSE(report, "cube map faces must be square");
    if (type >= TEXTURE_TYPE_COUNT)
        return CPR_REFUSE(report, "type is invalid");
    if (is3D && !context.textures3D)
        return CPR_REFUSE(report, "3D textures are not supported on this device");
    if (format >= PIXEL_FORMAT_COUNT)
        return CPR_REFUSE(report, "pixel format is invalid");
    // The format check just above keeps this lookup inside the support table.
    const Context::FormatSupport& support = context.formats[format];
    if (!support.texture)
        return CPR_REFUSE(report, "pixel format not supported for texture");
    if (sRGB && !support.sRGB)
        return CPR_REFUSE(report, "pixel format does not support sRGB");
    if (renderTarget && !support.renderTarget)
        return CPR_REFUSE(report, "pixel format cannot be used as a render target");
    const bool compressed = isCompressedFormat(PixelFormat(format));
    // Compressed data comes in 4 x 4 blocks, so width and height must divide by 4, and depth too
    // for 3D.
    if (compressed && !(multipleOf4(width) && multipleOf4(height) && (!is3D || multipleOf4(depth))))
        return CPR_REFUSE(report, "compressed pixel formats must have dimensions evenly divisible by 4");
    // GL accepts block-compressed images in 2D and cube textures only.
    if (compressed && is3D)
        return CPR_REFUSE(report, "compressed pixel formats not supported for 3D textures");
    const bool depthFormat = isDepthFormat(PixelFormat(format));
    // A depth format is accepted only for a render target.
    if (depthFormat && !renderTarget)
        return CPR_REFUSE(report, "render-target-only pixel format chosen for non render target texture");
    if (generateMipmaps && !renderTarget)
        return CPR_REFUSE(report, "mip map generation requires a texture also be a render target");
    if (generateMipmaps && !support.mipGeneration)
        return CPR_REFUSE(report, "mip map generation is not compatible with this pixel format");
    if (depthFormat && is3D)
        return CPR_REFUSE(report, "depth/stencil formats not supported for 3D textures");
    // The sampler is checked last and reports its own problem.
    return sampler.valid(report);
}

void TextureDesc::determinePitches(TextureData& data) const
{
    // Example: a 32-bit format at 256 x 128, level 2 is 64 x 32, so the tight row pitch is 32 * 64
    // / 8 = 256 bytes and the slice pitch 32 * 256 = 8192; larger given pitches are kept.
    const uint32_t bits = getPixelFormatBitSize(format);
    const uint32_t slices = type == TEXTURE_3D ? depth : 1;
    for (uint32_t level = 0; level < TEXTURE_MAX_MIP_LEVELS; ++level) {
        const uint32_t levelWidth = mipSize(width, level), levelHeight = mipSize(height, level);
        data.rowPitch[level] = std::max(data.rowPitch[level], bits * levelWidth / 8);
        // The slice pitch uses the row pitch after raising, so a padded row widens the slice.
        data.slicePitch[level] = std::max(data.slicePitch[level], levelHeight * data.rowPitch[level]);
        // The loop stops at the first 1 x 1 x 1 level, since later levels are no smaller; it does
        // not look at mipLevels.
        if (levelWidth == 1 && levelHeight == 1 && mipSize(slices, level) == 1)
            return;
    }
}

uint64_t TextureDesc::bytes() const
{
    const uint64_t bits = getPixelFormatBitSize(format);
    const uint32_t slices = type == TEXTURE_3D ? depth : 1;
    const uint64_t faces = type == TEXTURE_CUBE ? CUBE_FACE_COUNT : 1;
    uint64_t total = 0;
    // Products are taken in 64 bits; e.g. a 32-bit 4 x 4 texture with 3 levels holds 64 + 16 + 4 =
    // 84 bytes, and 504 as a cube.
    for (uint32_t level = 0; level < mipLevels; ++level)
        total += uint64_t(mipSize(width, level)) * mipSize(height, level) * mipSize(slices, level) * bits / 8;
    return total * faces;
}

uint32_t TextureDesc::mipSize(uint32_t size, uint32_t level)
{
    // E.g. 5 is 2 at level 1 and 1, not 0, at level 3.
    return std::max(size >> level, 1u);
}

uint32_t TextureDesc::getPixelFormatBitSize(uint32_t format)
{
    // An out-of-range format has size 0, so pitches and bytes come out 0.
    return format < PIXEL_FORMAT_COUNT ? PixelFormatSizes[format] : 0;
}

} // namespace cpr
