/*
 * Validates one frame buffer slot and reads the size, sample count, format and sRGB flag of the
 * image it holds, taking the texture whenever one is set and the render buffer otherwise. valid
 * lets an empty slot pass at once, hands the texture-specific checks to validTexture, and returns
 * the value of CPR_REFUSE at the first failure, which reports only when report is set. The getters
 * after getDimensions read through the texture or the render buffer without an emptiness check, so
 * callers use them only on non-empty slots.
 */
#include "cpr/src/FrameBufferAttachment.h"

#include "cpr/src/Capabilities.h"
#include "cpr/src/CubeTextureData.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"

namespace cpr {

namespace {

// Checks run in order and stop at the first failure. The mip level is checked for every texture
// type, the slice only for 3D and the face only for cube textures; for example, slice 4 of a 3D
// texture of depth 4 is refused, since its slices run 0 to 3.
bool validTexture(const Texture& texture, const FrameBufferAttachment& slot, bool report)
{
    const TextureDesc& desc = texture.getDesc();
    // The texture is asked with report off, so only this slot-level message is reported.
    if (!texture.valid(false))
        return CPR_REFUSE(report, "invalid texture");
    if (!desc.renderTarget)
        return CPR_REFUSE(report, "texture must be created as a render target");
    if (slot.mipLevel >= desc.mipLevels)
        return CPR_REFUSE(report, "mipLevel of %i exceeds texture's mipmap count of %i", slot.mipLevel,
                          desc.mipLevels);
    if (desc.type == TEXTURE_3D && slot.slice >= desc.depth)
        return CPR_REFUSE(report, "3D slice of %i is invalid, texture depth is %i", slot.slice, desc.depth);
    if (desc.type == TEXTURE_CUBE && slot.cubeFace >= CUBE_FACE_COUNT)
        return CPR_REFUSE(report, "cubeface index of %i is invalid, must be from 0 to %u", slot.cubeFace,
                          CUBE_FACE_COUNT);
    return true;
}

} // namespace

bool FrameBufferAttachment::valid(bool report) const
{
    // Returning here keeps the getters below from being reached with neither a texture nor a
    // render buffer.
    if (empty())
        return true;
    if (texture && !validTexture(*texture, *this, report))
        return false;
    // The slot is not empty and has no texture, so the render buffer is set here.
    if (!texture && !renderBuffer->valid(false))
        return CPR_REFUSE(report, "invalid render buffer");
    if (isCompressedFormat(getFormat()))
        return CPR_REFUSE(report, "compressed formats cannot be attached to frame buffers");
    if (isSRGB() && !Capabilities::get().sRGBFrameBuffers)
        return CPR_REFUSE(report, "sRGB in use on attachment, but isn't supported on this device");
    return true;
}

bool FrameBufferAttachment::getDimensions(uint16_t& width, uint16_t& height) const
{
    if (texture) {
        width = texture->getDesc().width;
        height = texture->getDesc().height;
        return true;
    }
    if (!renderBuffer)
        return false;
    width = renderBuffer->getDesc().width;
    height = renderBuffer->getDesc().height;
    return true;
}

uint16_t FrameBufferAttachment::getSamples() const
{
    // A texture counts as one sample, so a texture beside a render buffer of 4 samples makes the
    // description's sample counts differ.
    return texture ? 1 : renderBuffer->getDesc().samples;
}

PixelFormat FrameBufferAttachment::getFormat() const
{
    return PixelFormat(texture ? texture->getDesc().format : renderBuffer->getDesc().format);
}

bool FrameBufferAttachment::isSRGB() const
{
    return (texture ? texture->getDesc().sRGB : renderBuffer->getDesc().sRGB) != 0;
}

} // namespace cpr
