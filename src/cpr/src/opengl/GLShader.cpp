/*
 * Builds a GL program: onCreate makes it, addCode attaches compiled stages, finalize fixes
 * attribute locations and links, and attach then resolves parameters against the linked program,
 * handing out texture units in order.
 */
#include "cpr/src/opengl/GLShader.h"

#include <epoxy/gl.h>

#include <cstdio>

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/opengl/GLInfoLog.h"
#include "cpr/src/opengl/GLShaderCode.h"
#include "cpr/src/opengl/GLShaderParam.h"

namespace cpr {

namespace {

constexpr GLuint kVertexAttributes = 16;

} // namespace

bool GLShader::onCreate()
{
    mProgram = glCreateProgram();
    if (mProgram == 0) {
        CPR_REPORT("onCreate", "opengl cannot create a program object");
        return false;
    }
    return true;
}

bool GLShader::addCode(const GLShaderCode& code)
{
    if (mProgram == 0 || code.getName() == 0)
        return false;
    glAttachShader(mProgram, code.getName());
    return true;
}

bool GLShader::finalize()
{
    // Attribute locations take effect only at link, so they are bound first; cpr_vattrib15 plus
    // its NUL fits the 16-byte buffer.
    for (GLuint location = 0; location < kVertexAttributes; ++location) {
        char name[16];
        snprintf(name, sizeof(name), "cpr_vattrib%u", location);
        glBindAttribLocation(mProgram, location, name);
    }
    glLinkProgram(mProgram);
    GLint linked = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return true;
    GLInfoLog::report(mProgram, glGetProgramiv, glGetProgramInfoLog, "finalize");
    return false;
}

bool GLShader::attach(GLShaderParam& param, ShaderParamInfo& info, const char* name)
{
    // mNextUnit carries across calls, so the program's samplers get units 0, 1, 2 and so on.
    return param.attach(mProgram, name, info, mNextUnit);
}

void GLShader::onBind() const
{
    glUseProgram(mProgram);
}

void GLShader::onBindNone()
{
    glUseProgram(0);
}

void GLShader::onDestroy()
{
    if (mProgram != 0)
        glDeleteProgram(mProgram);
    mProgram = 0;
    // A program made after destroy starts again from unit 0.
    mNextUnit = 0;
}

} // namespace cpr
