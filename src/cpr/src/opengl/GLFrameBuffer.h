#pragma once

#include <cstdint>

#include "cpr/src/PixelFormat.h"

namespace cpr {

class GLRenderBuffer;
class GLTexture;
struct Rect;

// The GL frame buffer behind a FrameBuffer; name 0 is the window's own.
// Attaching binds it and binds again what was bound before.
class GLFrameBuffer
{
public:
    bool onCreate();
    // A level, cube face or 3D slice of a texture; false, with a report,
    // when GL refuses.
    // width and height are those of the texture.
    bool onAttachTexture(const GLTexture& texture, uint16_t width, uint16_t height, uint32_t slot, uint8_t mipLevel,
                         uint8_t cubeFace, uint16_t slice);
    // A display render buffer (GL name 0) deletes the GL frame buffer
    // instead, which makes this the window's frame buffer. False, with a
    // report, when GL refuses.
    bool onAttachBuffer(const GLRenderBuffer& buffer, uint16_t width, uint16_t height, uint32_t slot);
    // After the attachments: gives the frame buffer its draw and read
    // buffers (none without a colour attachment, which a strict driver
    // requires); false when GL counts it incomplete, with GL's status.
    bool onFinish(uint32_t& status) const;
    // Binds it with its draw and read buffers and viewport; with sRGB
    // support, sRGB writing is on when an attachment is sRGB.
    void onBind(uint32_t sRGBCount, bool sRGBSupported) const;
    // Reads a rectangle of a slot of this, the bound frame buffer, tightly
    // packed, bottom row first.
    void onReadBack(void* destination, const Rect& rect, uint32_t slot, PixelFormat format) const;
    void onDestroy();

    uint32_t getName() const { return mName; }
    uint32_t getDrawBufferCount() const { return mDrawBufferCount; }

private:
    // Binds this frame buffer; returns the one bound before.
    uint32_t bindSelf() const;
    // The image's size and draw-buffer entry, then GL's verdict.
    bool recordAttachment(uint32_t slot, uint16_t width, uint16_t height, const char* action);
    void issueDrawBuffers() const;
    // The read buffer a bound frame buffer keeps: the window's back buffer,
    // the first colour attachment, or none for a frame buffer without colour
    // (a strict driver counts it incomplete otherwise).
    uint32_t ownReadBuffer() const;
    void deleteName();

    uint32_t mName = 0;
    int32_t mWidth = 0; // of the last attached image
    int32_t mHeight = 0;
    uint32_t mDrawBufferCount = 0;
    uint32_t mDrawBuffers[8] = {};
};

} // namespace cpr
