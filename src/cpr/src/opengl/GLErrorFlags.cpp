#include "cpr/src/opengl/GLErrorFlags.h"

#include <epoxy/gl.h>

#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

void drain()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

void GLErrorFlags::clear(const char* function)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    drain();
    CPR_REPORT_ARGS(function, "GL error 0x%04X raised earlier", error);
}

bool GLErrorFlags::check(const char* function, const char* action)
{
    return take(function, action) == GL_NO_ERROR;
}

unsigned GLErrorFlags::take(const char* function, const char* action)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return GL_NO_ERROR;
    drain();
    CPR_REPORT_ARGS(function, "GL error 0x%04X while %s", error, action);
    return error;
}

} // namespace cpr
