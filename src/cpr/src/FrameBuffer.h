#pragma once

#include <cstdint>

#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/opengl/GLFrameBuffer.h"

namespace cpr {

// A set of images rendered into together. It refers to its textures and
// render buffers and does not own them: it must be destroyed or created
// again before they are. A frame buffer whose attachment is a display render buffer (GL name 0)
// is the window's own frame buffer.
class FrameBuffer
{
public:
    FrameBuffer() = default;
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Destroys first; false, with a report, for an invalid description or
    // when GL refuses the attachments or counts them incomplete.
    bool create(const FrameBufferDesc& desc);
    // The texture in FRAME_BUFFER_COLOR0 and the render buffer in
    // FRAME_BUFFER_DEPTH; either may be null.
    bool create(const Texture* color, const RenderBuffer* depth);
    // Detaches it (the display frame buffer becomes current if it was),
    // deletes the GL frame buffer and empties the description.
    void destroy();

    uint16_t getWidth() const { return mWidth; }
    uint16_t getHeight() const { return mHeight; }
    uint16_t getSamples() const { return mSamples; }
    // The number of attachments flagged sRGB.
    uint32_t getSRGBCount() const { return mSRGBCount; }
    const FrameBufferDesc& getDesc() const { return mDesc; }
    const GLFrameBuffer& getDelegate() const { return mDelegate; }

private:
    // False, with a report, when the delegate could not attach it.
    bool attach(const FrameBufferAttachment& attachment, uint32_t slot);

    GLFrameBuffer mDelegate;
    uint16_t mWidth = 0;
    uint16_t mHeight = 0;
    uint16_t mSamples = 0;
    uint32_t mSRGBCount = 0;
    FrameBufferDesc mDesc;
};

} // namespace cpr
