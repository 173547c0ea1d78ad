#include "cpr/src/opengl/GLShader.h"

#include <cstdio>

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/ShaderCode.h"
#include "cpr/src/ShaderParam.h"
#include "cpr/src/opengl/GLInfoLog.h"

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

bool GLShader::addCode(const ShaderCode& code)
{
    if (mProgram == 0 || !code.isCreated())
        return false;
    glAttachShader(mProgram, code.getDelegate().getName());
    return true;
}

bool GLShader::finalize()
{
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

bool GLShader::attach(ShaderParam& entry, const char* name)
{
    return entry.gl.attach(mProgram, name, entry.info, mNextUnit);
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
    mNextUnit = 0;
}

} // namespace cpr
