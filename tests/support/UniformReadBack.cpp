/*
 * Reads a GL program's current uniform values back for tests. readUniform finds one parameter
 * through the shader's own parameter table. readFloatUniforms walks GL's list of active uniforms
 * itself. readSamplerUnit reads the integer unit of a sampler. All three query the program held by
 * the shader's delegate through glGet calls, so a GL context must be current.
 */
#include "support/UniformReadBack.h"

#include <epoxy/gl.h>

#include "cpr/src/ShaderParam.h"

namespace corvane_test {

namespace {

// The floats of one element of a uniform of the GL type; 0 for a type
// that holds no floats.
size_t floatsOf(GLenum type)
{
    // glGetUniformfv writes a whole element, so each matrix counts all its floats: 9 for a mat3
    // and 16 for a mat4.
    const struct {
        GLenum type;
        size_t floats;
    } types[] = {{GL_FLOAT, 1},      {GL_FLOAT_VEC2, 2}, {GL_FLOAT_VEC3, 3},
                 {GL_FLOAT_VEC4, 4}, {GL_FLOAT_MAT3, 9}, {GL_FLOAT_MAT4, 16}};
    for (const auto& entry : types)
        if (entry.type == type)
            return entry.floats;
    // Ints, bools, samplers and any other type land here, which is how readFloatUniforms skips
    // them.
    return 0;
}

} // namespace

std::vector<float> readUniform(cpr::Shader& shader, const char* name, size_t count, size_t elementFloats)
{
    // getParameter gives a negative index for a name the shader does not have.
    const int16_t index = shader.getParameter(name);
    if (index < 0)
        return {};
    const GLuint program = shader.getDelegate().getProgram();
    const GLint location = shader.getParam(index)->gl.location;
    // With elementFloats 0 the step equals count, so the loop reads only element 0. With count 8
    // and elementFloats 4 it reads two elements, into values[0] and values[4].
    const size_t step = elementFloats ? elementFloats : count;
    // The 16 spare floats leave room for one mat4 past count. An element that writes more floats
    // than count has left stays inside the vector, and resize trims it off.
    std::vector<float> values(count + 16, 0.0f);
    for (size_t element = 0; element * step < count; ++element)
        glGetUniformfv(program, location + GLint(element), &values[element * step]);
    values.resize(count);
    return values;
}

std::map<std::string, std::vector<float>> readFloatUniforms(cpr::Shader& shader)
{
    const GLuint program = shader.getDelegate().getProgram();
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    std::map<std::string, std::vector<float>> values;
    for (GLint i = 0; i < uniforms; ++i) {
        GLint size = 0;
        GLenum type = 0;
        char name[256];
        glGetActiveUniform(program, GLuint(i), sizeof(name), nullptr, &size, &type, name);
        const size_t floats = floatsOf(type);
        if (floats == 0)
            continue;
        std::string key(name);
        // GL names an array "name[0]", so "weights[0]" is keyed as "weights", and looking up that
        // base name gives the first element's location.
        if (key.size() > 3 && key.compare(key.size() - 3, 3, "[0]") == 0)
            key.resize(key.size() - 3);
        const GLint location = glGetUniformLocation(program, key.c_str());
        // GL gives uniform-block members no location, so they are skipped.
        if (location < 0)
            continue;
        // An array of 4 vec3 gives 4 * 3 = 12 floats.
        std::vector<float> read(size_t(size) * floats);
        for (GLint element = 0; element < size; ++element)
            glGetUniformfv(program, location + element, &read[size_t(element) * floats]);
        values[key] = read;
    }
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
