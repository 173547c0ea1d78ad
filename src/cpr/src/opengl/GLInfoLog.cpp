/*
 * Reads a GL shader's or program's info log through the given queries and passes it to the error
 * callback as one message.
 */
#include "cpr/src/opengl/GLInfoLog.h"

#include <epoxy/gl.h>

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/LibraryBlock.h"

namespace cpr {

bool GLInfoLog::report(GLuint object, GetParameter getParameter, GetLog getLog, const char* function)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return false;
    char* log = static_cast<char*>(LibraryBlock::allocate(uint32_t(length), 1));
    if (!log) {
        CPR_REPORT(function, "out of memory reading the GL log");
        return true;
    }
    // An empty string is reported if getLog writes nothing.
    log[0] = '\0';
    getLog(object, length, nullptr, log);
    CPR_REPORT(function, log);
    LibraryBlock::release(log, 1);
    return true;
}

} // namespace cpr
