#include "cpr/src/opengl/GLBuffer.h"

#include <epoxy/gl.h>

#include "cpr/src/BufferDesc.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/opengl/GLErrorFlags.h"
#include "cpr/src/opengl/GLVertexLayout.h"

namespace cpr {

namespace {

static_assert(GLBuffer::sArrayBuffer == GL_ARRAY_BUFFER, "the default target is GL_ARRAY_BUFFER");

// Uploads into the bound buffer; false when GL has no memory for it.
bool upload(GLenum target, const BufferDesc& desc)
{
    // An error raised earlier must not be taken for this upload's.
    GLErrorFlags::clear("onCreate");
    glBufferData(target, GLsizeiptr(desc.size), desc.data, desc.usage == 2 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_OUT_OF_MEMORY)
        return true;
    CPR_REPORT_ARGS("onCreate", "out of memory, cannot allocate %u bytes for the buffer", unsigned(desc.size));
    return false;
}

} // namespace

bool GLBuffer::onCreate(const BufferDesc& desc)
{
    mTarget = desc.type == BUFFER_INDEX ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    // With no vertex array bound, binding an index buffer changes no layout.
    glBindVertexArray(0);
    glGenBuffers(1, &mName);
    bool created = mName != 0;
    if (created) {
        glBindBuffer(mTarget, mName);
        created = upload(mTarget, desc);
    }
    glBindVertexArray(GLVertexLayout::getCurrent());
    if (!created)
        onDestroy();
    return created;
}

void GLBuffer::onDestroy()
{
    if (mName != 0)
        glDeleteBuffers(1, &mName);
    mName = 0;
    mTarget = sArrayBuffer;
}

} // namespace cpr
