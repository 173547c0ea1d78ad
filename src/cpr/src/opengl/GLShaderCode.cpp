/*
 * Creates a GL shader object for one stage, compiles its text, and on failure reports the
 * compiler's log with the numbered source and deletes the object.
 */
#include "cpr/src/opengl/GLShaderCode.h"

#include <epoxy/gl.h>

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/ShaderCode.h"
#include "cpr/src/opengl/GLInfoLog.h"

namespace cpr {

namespace {

// The GL stage of each ShaderType; 0 where GL 3.2 has none.
constexpr GLenum kStages[SHADER_TYPE_COUNT] = {
    GL_VERTEX_SHADER, 0, 0, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, 0,
};

} // namespace

bool GLShaderCode::onCreate(const char* text, uint16_t type)
{
    if (!createObject(type))
        return false;
    glShaderSource(mName, 1, &text, nullptr);
    glCompileShader(mName);
    GLint compiled = GL_FALSE;
    glGetShaderiv(mName, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return true;
    printCompileError(text);
    // Leaves the name 0, which GLShader::addCode refuses.
    onDestroy();
    return false;
}

void GLShaderCode::onDestroy()
{
    if (mName != 0)
        glDeleteShader(mName);
    mName = 0;
}

bool GLShaderCode::createObject(uint16_t type)
{
    // A type past the table or a stage GL lacks gives no object and a report.
    const GLenum stage = type < SHADER_TYPE_COUNT ? kStages[type] : 0;
    mName = stage ? glCreateShader(stage) : 0;
    if (mName == 0) {
        CPR_REPORT("createObject", "cannot create opengl shader object - type unsupported?");
        return false;
    }
    return true;
}

void GLShaderCode::printCompileError(const char* text) const
{
    // The numbered source is logged only when the compiler left a log.
    if (!GLInfoLog::report(mName, glGetShaderiv, glGetShaderInfoLog, "printCompileError"))
        return;
    logSourceWithLineNumbers(text);
}

} // namespace cpr
