#include "cpr/src/opengl/GLErrorFlags.h"

#include <epoxy/gl.h>

#include "cpr/src/DriverGate.h"
#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

// Clears the flags still raised after the first, error; an out-of-memory
// among them, wherever it came from, stops the device asking the driver
// for more (DriverGate::driverRanOut).
void drain(GLenum error)
{
    for (; error != GL_NO_ERROR; error = glGetError()) {
        if (error == GL_OUT_OF_MEMORY)
            DriverGate::driverRanOut();
    }
}

} // namespace

void GLErrorFlags::clear(const char* function)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    drain(error);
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
    drain(error);
    CPR_REPORT_ARGS(function, "GL error 0x%04X while %s", error, action);
    return error;
}

} // namespace cpr
