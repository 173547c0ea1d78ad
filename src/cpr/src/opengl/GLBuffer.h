#pragma once

#include <epoxy/gl.h>

namespace cpr {

struct BufferDesc;

// The GL buffer behind a Buffer.
class GLBuffer
{
public:
    // Uploads the description's data into a new GL buffer, leaving the bound
    // vertex array as it was. GL running out of memory is reported.
    bool onCreate(const BufferDesc& desc);
    void onDestroy();

    GLuint getBuffer() const { return mName; }
    GLenum getTarget() const { return mTarget; }

private:
    GLuint mName = 0;
    GLenum mTarget = GL_ARRAY_BUFFER;
};

} // namespace cpr
