#pragma once

#include <epoxy/gl.h>

namespace cpr {

// The info log of a GL shader or program (the compiler's or linker's
// messages).
class GLInfoLog
{
public:
    using GetParameter = void (*)(GLuint, GLenum, GLint*);
    using GetLog = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

    // Reports the log of object as one message with the given function
    // name; getParameter and getLog are the shader or the program queries.
    // False, reporting nothing, when the log is empty.
    static bool report(GLuint object, GetParameter getParameter, GetLog getLog, const char* function);
};

} // namespace cpr
