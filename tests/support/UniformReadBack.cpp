#include "support/UniformReadBack.h"

#include <epoxy/gl.h>

#include "cpr/src/ShaderParam.h"

namespace corvane_test {

std::vector<float> readUniform(cpr::Shader& shader, const char* name, size_t count, size_t elementFloats)
{
    const int16_t index = shader.getParameter(name);
    if (index < 0)
        return {};
    const GLuint program = shader.getDelegate().getProgram();
    const GLint location = shader.getParam(index)->gl.location;
    const size_t step = elementFloats ? elementFloats : count;
    std::vector<float> values(count + 16, 0.0f);
    for (size_t element = 0; element * step < count; ++element)
        glGetUniformfv(program, location + GLint(element), &values[element * step]);
    values.resize(count);
    return values;
}

int readSamplerUnit(cpr::Shader& shader, const char* name)
{
    const int16_t index = shader.getParameter(name);
    if (index < 0)
        return -1;
    GLint unit = -1;
    glGetUniformiv(shader.getDelegate().getProgram(), shader.getParam(index)->gl.location, &unit);
    return unit;
}

} // namespace corvane_test
