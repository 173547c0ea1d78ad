#pragma once

#include <epoxy/gl.h>

namespace cpr {

struct ShaderParamInfo;

// Where GL finds one shader parameter.
struct GLShaderParam
{
    // Looks the uniform name up in a linked program: its location, and from
    // the active uniforms its class and size; a sampler takes the texture
    // unit nextUnit (which then counts up) and is set to sample from it.
    // False when the program lacks the uniform (location -1, unit -1) or when
    // a sampler finds every unit of the device taken, which is reported.
    bool attach(GLuint program, const char* name, ShaderParamInfo& info, GLint& nextUnit);

    // Set the uniform of the program in use; location -1 sets nothing.
    void set1f(float value) const { glUniform1f(location, value); }
    void set2f(const float* value) const { glUniform2fv(location, 1, value); }
    void set3f(const float* value) const { glUniform3fv(location, 1, value); }
    void set4f(const float* values, GLsizei count) const { glUniform4fv(location, count, values); }
    void set44f(const float* matrix) const { glUniformMatrix4fv(location, 1, GL_FALSE, matrix); }

    GLint location = -1;
    GLint unit = -1; // samplers only
};

} // namespace cpr
