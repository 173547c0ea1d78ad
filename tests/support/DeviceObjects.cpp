/*
 * Fills render-device description records and creates render buffers and textures from them under
 * gtest assertions; a failure message names the size and the pixel format. The frame-buffer
 * descriptions for render buffers and for textures share one template, which writes through a
 * pointer to a member of each slot's attachment. withTextureBound runs a GL query with the texture
 * bound, then binds back the name that was there before.
 */
#include "support/DeviceObjects.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"

namespace corvane_test {

namespace {

// A frame-buffer description with the given objects in one field of the given slots.
template <typename Object>
cpr::FrameBufferDesc withSlots(std::initializer_list<std::pair<uint32_t, const Object*>> slots,
                               const Object* cpr::FrameBufferAttachment::*field)
{
    // Slots not listed keep the description's defaults.
    cpr::FrameBufferDesc desc;
    for (const auto& slot : slots)
        desc.slots[slot.first].*field = slot.second;
    return desc;
}

} // namespace

cpr::RenderBufferDesc renderBufferDesc(uint16_t width, uint16_t height, uint8_t format, uint16_t samples, bool sRGB)
{
    cpr::RenderBufferDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.samples = samples;
    desc.sRGB = sRGB;
    return desc;
}

void makeRenderBuffer(cpr::RenderBuffer& buffer, uint16_t width, uint16_t height, uint8_t format, uint16_t samples,
                      bool sRGB)
{
    // ASSERT_TRUE returns only from this void helper; the calling test goes on unless it checks
    // for a fatal failure itself.
    ASSERT_TRUE(buffer.create(renderBufferDesc(width, height, format, samples, sRGB)))
        << width << "x" << height << " " << cpr::PixelFormatNames[format];
}

cpr::FrameBufferDesc frameBufferDesc(std::initializer_list<std::pair<uint32_t, const cpr::RenderBuffer*>> slots)
{
    return withSlots(slots, &cpr::FrameBufferAttachment::renderBuffer);
}

cpr::TextureDesc textureDesc(uint16_t width, uint16_t height, uint8_t format, uint8_t mipLevels)
{
    cpr::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.mipLevels = mipLevels;
    return desc;
}

cpr::TextureDesc renderTargetDesc(uint16_t width, uint16_t height, uint8_t format, uint8_t mipLevels)
{
    cpr::TextureDesc desc = textureDesc(width, height, format, mipLevels);
    desc.renderTarget = true;
    return desc;
}

void makeTexture(cpr::Texture& texture, const cpr::TextureDesc& desc)
{
    // The null data pointer creates the texture without initial contents.
    ASSERT_TRUE(texture.create(desc, nullptr))
        << desc.width << "x" << desc.height << " " << cpr::PixelFormatNames[desc.format];
}

cpr::FrameBufferDesc textureFrameBufferDesc(std::initializer_list<std::pair<uint32_t, const cpr::Texture*>> slots)
{
    return withSlots(slots, &cpr::FrameBufferAttachment::texture);
}

void withTextureBound(const cpr::Texture& texture, const std::function<void()>& query)
{
    const GLenum target = texture.getDelegate().getTarget();
    // Each target is read back through its own binding query. Any target that is neither a cube
    // map nor 3D is treated as 2D.
    const GLenum binding = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                           : target == GL_TEXTURE_3D     ? GL_TEXTURE_BINDING_3D
                                                         : GL_TEXTURE_BINDING_2D;
    GLint previous = 0;
    // The binding is read before the texture replaces it, so that it can be put back afterwards.
    glGetIntegerv(binding, &previous);
    glBindTexture(target, texture.getDelegate().getName());
    query();
    // Binding back the earlier name leaves the unit holding what the device believes it holds.
    glBindTexture(target, GLuint(previous));
}

} // namespace corvane_test
