#include "cpr/src/FrameBufferAttachment.h"

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"

namespace cpr {

bool FrameBufferAttachment::valid(bool report) const
{
    if (empty())
        return true;
    if (!renderBuffer->valid(false))
        return CPR_REFUSE(report, "invalid render buffer");
    if (isCompressedFormat(getFormat()))
        return CPR_REFUSE(report, "compressed formats cannot be attached to frame buffers");
    if (isSRGB() && !Render::getContext()->sRGBFrameBuffers)
        return CPR_REFUSE(report, "sRGB in use on attachment, but isn't supported on this device");
    return true;
}

bool FrameBufferAttachment::getDimensions(uint16_t& width, uint16_t& height) const
{
    if (empty())
        return false;
    width = renderBuffer->getDesc().width;
    height = renderBuffer->getDesc().height;
    return true;
}

uint16_t FrameBufferAttachment::getSamples() const
{
    return renderBuffer->getDesc().samples;
}

PixelFormat FrameBufferAttachment::getFormat() const
{
    return PixelFormat(renderBuffer->getDesc().format);
}

bool FrameBufferAttachment::isSRGB() const
{
    return renderBuffer->getDesc().sRGB != 0;
}

} // namespace cpr
