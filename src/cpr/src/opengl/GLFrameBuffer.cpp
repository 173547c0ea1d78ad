/*
 * Wraps one GL frame buffer object, or the window's own when the name is 0. Each attachment binds
 * it, attaches, binds back the frame buffer bound before and records the image size and colour
 * slot; onFinish then stores draw and read buffers and asks GL whether it is complete, and onBind
 * and onReadBack rely on that recorded state. Attachment errors are read against the flags
 * onCreate cleared, so onCreate comes first.
 */
#include "cpr/src/opengl/GLFrameBuffer.h"

#include <epoxy/gl.h>

#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/Rect.h"
#include "cpr/src/opengl/GLCapability.h"
#include "cpr/src/opengl/GLErrorFlags.h"
#include "cpr/src/opengl/GLPixelFormat.h"
#include "cpr/src/opengl/GLRenderBuffer.h"
#include "cpr/src/opengl/GLTexture.h"

namespace cpr {

namespace {

GLenum attachmentPoint(uint32_t slot)
{
    // Slot n other than the depth slot is colour attachment n: slot 2 gives GL_COLOR_ATTACHMENT2.
    return slot == FRAME_BUFFER_DEPTH ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0 + slot;
}

} // namespace

bool GLFrameBuffer::onCreate()
{
    GLErrorFlags::clear("create");
    glGenFramebuffers(1, &mName);
    return mName != 0;
}

bool GLFrameBuffer::onAttachTexture(const GLTexture& delegate, uint16_t width, uint16_t height, uint32_t slot,
                                    uint8_t mipLevel, uint8_t cubeFace, uint16_t slice)
{
    // A cube map attaches one face, in GL's face order: cubeFace 0 is positive X, 3 is negative Y.
    const GLenum target =
        delegate.getTarget() == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + cubeFace : delegate.getTarget();
    const GLuint previous = bindSelf();
    // Only a 3D texture uses slice, as the layer to attach.
    if (target == GL_TEXTURE_3D)
        glFramebufferTexture3D(GL_FRAMEBUFFER, attachmentPoint(slot), target, delegate.getName(), mipLevel, slice);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachmentPoint(slot), target, delegate.getName(), mipLevel);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    return recordAttachment(slot, width, height, "attaching a texture");
}

bool GLFrameBuffer::onAttachBuffer(const GLRenderBuffer& buffer, uint16_t width, uint16_t height, uint32_t slot)
{
    const GLuint bufferName = buffer.getName();
    if (bufferName == 0) {
        deleteName();
    } else {
        const GLuint previous = bindSelf();
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachmentPoint(slot), GL_RENDERBUFFER, bufferName);
        glBindFramebuffer(GL_FRAMEBUFFER, previous);
    }
    return recordAttachment(slot, width, height, "attaching a render buffer");
}

bool GLFrameBuffer::onFinish(uint32_t& status) const
{
    // The window's frame buffer has nothing to check and counts as complete.
    status = GL_FRAMEBUFFER_COMPLETE;
    if (mName == 0)
        return true;
    const GLuint previous = bindSelf();
    // Draw and read buffers are state of the frame buffer object, so setting them while bound
    // keeps them with it.
    issueDrawBuffers();
    glReadBuffer(ownReadBuffer());
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void GLFrameBuffer::onBind(uint32_t sRGBCount, bool sRGBSupported) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, mName);
    issueDrawBuffers();
    glReadBuffer(ownReadBuffer());
    // The viewport covers the last attached image.
    glViewport(0, 0, mWidth, mHeight);
    if (sRGBSupported)
        GLCapability::set(GL_FRAMEBUFFER_SRGB, sRGBCount != 0);
}

void GLFrameBuffer::onReadBack(void* destination, const Rect& rect, uint32_t slot, PixelFormat format) const
{
    const GLPixelFormat& layout = GLPixelFormat::get(format);
    // Rows of 1- and 2-byte pixels are not padded to 4 bytes in memory.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Depth is read from the depth attachment whatever the read buffer names.
    const bool color = slot < FRAME_BUFFER_DEPTH;
    if (color)
        glReadBuffer(mName == 0 ? GL_BACK : attachmentPoint(slot));
    glReadPixels(rect.x, rect.y, rect.width, rect.height, layout.format, layout.type, destination);
    if (color)
        glReadBuffer(ownReadBuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

void GLFrameBuffer::onDestroy()
{
    deleteName();
    mWidth = mHeight = 0;
    mDrawBufferCount = 0;
}

GLuint GLFrameBuffer::bindSelf() const
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, mName);
    return GLuint(previous);
}

bool GLFrameBuffer::recordAttachment(uint32_t slot, uint16_t width, uint16_t height, const char* action)
{
    mWidth = width;
    mHeight = height;
    if (slot < FRAME_BUFFER_DEPTH) {
        mDrawBuffers[slot] = attachmentPoint(slot);
        // The count is the highest colour slot plus one; skipped slots keep GL_NONE, so attaching
        // only slot 2 gives {GL_NONE, GL_NONE, GL_COLOR_ATTACHMENT2} and a count of 3.
        if (slot + 1 > mDrawBufferCount)
            mDrawBufferCount = slot + 1;
    }
    return GLErrorFlags::check("create", action);
}

void GLFrameBuffer::issueDrawBuffers() const
{
    // The colour check comes first, so even the window's frame buffer draws to none without a
    // colour attachment.
    if (mDrawBufferCount == 0)
        glDrawBuffer(GL_NONE);
    else if (mName == 0)
        glDrawBuffer(GL_BACK);
    else
        glDrawBuffers(GLsizei(mDrawBufferCount), mDrawBuffers);
}

void GLFrameBuffer::deleteName()
{
    if (mName != 0)
        glDeleteFramebuffers(1, &mName);
    mName = 0;
}

GLenum GLFrameBuffer::ownReadBuffer() const
{
    if (mName == 0)
        return GL_BACK;
    return mDrawBufferCount == 0 ? GL_NONE : GL_COLOR_ATTACHMENT0;
}

} // namespace cpr
