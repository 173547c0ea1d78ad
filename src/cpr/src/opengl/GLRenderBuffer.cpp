/*
 * Allocates GL render buffer storage from a description, or describes the window's own buffer,
 * which has no GL name.
 */
#include "cpr/src/opengl/GLRenderBuffer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "cpr/src/RenderBufferDesc.h"
#include "cpr/src/opengl/GLErrorFlags.h"
#include "cpr/src/opengl/GLPixelFormat.h"

namespace cpr {

bool GLRenderBuffer::onCreate(const RenderBufferDesc& desc)
{
    GLErrorFlags::clear("create");
    glGenRenderbuffers(1, &mName);
    if (mName == 0)
        return false;
    const GLenum internalFormat = GLPixelFormat::get(PixelFormat(desc.format)).internalFormat;
    glBindRenderbuffer(GL_RENDERBUFFER, mName);
    // Sample counts 0 and 1 both get single-sample storage.
    if (desc.samples < 2)
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, desc.width, desc.height);
    else
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc.samples, internalFormat, desc.width, desc.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (GLErrorFlags::check("create", "creating the render buffer"))
        return true;
    // Deletes the name so a refused buffer keeps none.
    onDestroy();
    return false;
}

void GLRenderBuffer::onCreateForDisplay(RenderBufferDesc& desc)
{
    GLint viewport[4] = {};
    // The window's size is read from the current viewport.
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    desc.width = uint16_t(viewport[2]);
    desc.height = uint16_t(viewport[3]);
    // GL_SAMPLES is 0 for a single-sample window; the description counts that as 1.
    desc.samples = uint16_t(std::max(samples, 1));
}

void GLRenderBuffer::onDestroy()
{
    if (mName != 0)
        glDeleteRenderbuffers(1, &mName);
    mName = 0;
}

} // namespace cpr
