/*
 * Creates a frame buffer from a description. It validates the description, asks the driver gate,
 * makes the GL object, attaches each non-empty slot, then checks completeness. Only on success
 * does it record the size, the sample count and the description, and tell the gate the object was
 * made. A failure after the GL object exists destroys it, leaving the frame buffer empty. Because
 * create starts with destroy, creating again replaces the earlier object.
 */
#include "cpr/src/FrameBuffer.h"

#include "cpr/src/DriverGate.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"

namespace cpr {

FrameBuffer::~FrameBuffer()
{
    destroy();
}

bool FrameBuffer::create(const FrameBufferDesc& desc)
{
    destroy();
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid descriptor");
        return false;
    }
    // Zero bytes are requested, but the call still goes through the gate's check of whether the
    // driver has run out.
    if (!DriverGate::admit("create", "frame buffer", 0))
        return false;
    if (!mDelegate.onCreate()) {
        CPR_REPORT("create", "FrameBuffer delegate creation failed");
        return false;
    }
    // Slots are attached in index order; the first that fails destroys everything attached so far.
    for (uint32_t slot = 0; slot < FRAME_BUFFER_SLOT_COUNT; ++slot) {
        const FrameBufferAttachment& attachment = desc.slots[slot];
        if (attachment.empty())
            continue;
        if (!attach(attachment, slot)) {
            destroy();
            return false;
        }
        // mSRGBCount counts the attachments whose isSRGB is true.
        mSRGBCount += attachment.isSRGB();
    }
    // A combination GL cannot render into, such as a depth image in a colour
    // slot, shows only here.
    uint32_t status = 0;
    if (!mDelegate.onFinish(status)) {
        CPR_REPORT_ARGS("create", "frame buffer is incomplete (GL status 0x%04X)", status);
        destroy();
        return false;
    }
    desc.getDimensions(mWidth, mHeight);
    desc.getSamples(mSamples);
    mDesc = desc;
    DriverGate::made();
    return true;
}

bool FrameBuffer::create(const Texture* color, const RenderBuffer* depth)
{
    FrameBufferDesc desc;
    desc.slots[FRAME_BUFFER_COLOR0].texture = color;
    desc.slots[FRAME_BUFFER_DEPTH].renderBuffer = depth;
    return create(desc);
}

bool FrameBuffer::attach(const FrameBufferAttachment& attachment, uint32_t slot)
{
    if (const Texture* texture = attachment.texture) {
        const TextureDesc& size = texture->getDesc();
        if (mDelegate.onAttachTexture(texture->getDelegate(), size.width, size.height, slot, attachment.mipLevel,
                                      attachment.cubeFace, attachment.slice))
            return true;
        CPR_REPORT_ARGS("create", "delegate failed to attach texture at slot %u", slot);
        return false;
    }
    // A non-empty attachment without a texture is read as a render buffer.
    const RenderBuffer& buffer = *attachment.renderBuffer;
    if (mDelegate.onAttachBuffer(buffer.getDelegate(), buffer.getDesc().width, buffer.getDesc().height, slot))
        return true;
    CPR_REPORT_ARGS("create", "delegate failed to attach render buffer at slot %u", slot);
    return false;
}

void FrameBuffer::destroy()
{
    // Render is told before the GL object is destroyed. Every recorded field is then reset, so a
    // destroyed frame buffer reports zero size.
    Render::detach(this);
    mDelegate.onDestroy();
    mWidth = mHeight = mSamples = 0;
    mSRGBCount = 0;
    mDesc.clear();
}

} // namespace cpr
