#include "cpr/src/opengl/GLBuffer.h"

#include <epoxy/gl.h>

#include "cpr/src/BufferDesc.h"
#include "cpr/src/BufferFill.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/opengl/GLErrorFlags.h"
#include "cpr/src/opengl/GLVertexLayout.h"

namespace cpr {

namespace {

static_assert(GLBuffer::sArrayBuffer == GL_ARRAY_BUFFER, "the default target is GL_ARRAY_BUFFER");

// What the GL calls of one step, named by action, raised.
CreateFailure checkStep(const BufferDesc& desc, const char* action)
{
    const unsigned error = GLErrorFlags::take("onCreate", action);
    if (error == GL_NO_ERROR)
        return CREATE_FAILURE_NONE;
    if (error != GL_OUT_OF_MEMORY)
        return CREATE_FAILURE_REFUSED;
    CPR_REPORT_ARGS("onCreate", "out of memory, cannot allocate %u bytes for the buffer", unsigned(desc.size));
    return CREATE_FAILURE_OUT_OF_MEMORY;
}

} // namespace

CreateFailure GLBuffer::onCreate(const BufferDesc& desc, const BufferFill* fill)
{
    mTarget = desc.type == BUFFER_INDEX ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    // An error raised earlier must not be taken for this buffer's.
    GLErrorFlags::clear("onCreate");
    // With no vertex array bound, binding an index buffer changes no layout.
    glBindVertexArray(0);
    const CreateFailure failure = make(desc, fill);
    glBindVertexArray(GLVertexLayout::getCurrent());
    if (failure != CREATE_FAILURE_NONE)
        onDestroy();
    return failure;
}

// A step runs only when the one before it succeeded: data sent after a
// bind that failed would land in the buffer bound before, another
// object's.
CreateFailure GLBuffer::make(const BufferDesc& desc, const BufferFill* fill)
{
    glGenBuffers(1, &mName);
    CreateFailure failure = checkStep(desc, "naming the buffer");
    if (failure == CREATE_FAILURE_NONE) {
        // Drivers make the buffer object itself at its first bind.
        glBindBuffer(mTarget, mName);
        failure = checkStep(desc, "binding the buffer");
    }
    if (failure == CREATE_FAILURE_NONE) {
        glBufferData(mTarget, GLsizeiptr(desc.size), fill ? nullptr : desc.data,
                     desc.usage == 2 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        failure = checkStep(desc, "allocating the buffer");
    }
    if (failure == CREATE_FAILURE_NONE && fill)
        failure = write(desc, *fill);
    return failure;
}

// The fill writes through a mapping of the whole buffer.
CreateFailure GLBuffer::write(const BufferDesc& desc, const BufferFill& fill) const
{
    void* contents =
        glMapBufferRange(mTarget, 0, GLsizeiptr(desc.size), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    const CreateFailure failure = checkStep(desc, "mapping the buffer");
    // GL maps nothing only with an error raised.
    if (failure != CREATE_FAILURE_NONE || !contents)
        return failure == CREATE_FAILURE_NONE ? CREATE_FAILURE_REFUSED : failure;
    fill.fill(contents);
    // GL may lose what a mapping held (the display changed meanwhile).
    if (glUnmapBuffer(mTarget) == GL_TRUE)
        return CREATE_FAILURE_NONE;
    CPR_REPORT("onCreate", "the buffer's contents were lost while they were written");
    return CREATE_FAILURE_REFUSED;
}

void GLBuffer::onDestroy()
{
    if (mName != 0)
        glDeleteBuffers(1, &mName);
    mName = 0;
    mTarget = sArrayBuffer;
}

} // namespace cpr
