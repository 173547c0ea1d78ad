#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "cpr/src/PixelFormat.h"

namespace cpr {

class RenderBuffer;
struct Rect;

// The GL frame buffer behind a FrameBuffer; name 0 is the window's own.
class GLFrameBuffer
{
public:
    bool onCreate();
    // A display render buffer (GL name 0) deletes the GL frame buffer
    // instead, which makes this the window's frame buffer.
    void onAttachBuffer(const RenderBuffer& buffer, uint32_t slot);
    // Binds it with its draw and read buffers and viewport; with sRGB
    // support, sRGB writing is on when an attachment is sRGB.
    void onBind(uint32_t sRGBCount, bool sRGBSupported) const;
    // Reads a rectangle of a slot of this, the bound frame buffer, tightly
    // packed, bottom row first.
    void onReadBack(void* destination, const Rect& rect, uint32_t slot, PixelFormat format) const;
    void onDestroy();

    GLuint getName() const { return mName; }
    uint32_t getDrawBufferCount() const { return mDrawBufferCount; }

private:
    // The read buffer a bound frame buffer keeps: the window's back buffer,
    // the first colour attachment, or none for a frame buffer without colour
    // (a strict driver counts it incomplete otherwise).
    GLenum ownReadBuffer() const;
    void deleteName();

    GLuint mName = 0;
    GLsizei mWidth = 0; // of the last attached image
    GLsizei mHeight = 0;
    uint32_t mDrawBufferCount = 0;
    GLenum mDrawBuffers[8] = {};
};

} // namespace cpr
