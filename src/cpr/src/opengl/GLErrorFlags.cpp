#include "cpr/src/opengl/GLErrorFlags.h"

#include <epoxy/gl.h>

#include "cpr/src/ErrorCallback.h"

namespace cpr {

void GLErrorFlags::clear()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool GLErrorFlags::check(const char* function, const char* action)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return true;
    clear();
    CPR_REPORT_ARGS(function, "GL error 0x%04X while %s", error, action);
    return false;
}

} // namespace cpr
