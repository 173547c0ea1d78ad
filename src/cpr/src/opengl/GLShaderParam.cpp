/*
 * Binds one named uniform of a linked GL program to a GLShaderParam: its location, its class and
 * byte size from a table of GL uniform types, and for samplers a texture unit set into the
 * program. The setters then upload values to that location in whichever program is in use.
 */
#include "cpr/src/opengl/GLShaderParam.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/ShaderParamInfo.h"
#include "cpr/src/opengl/GLTexture.h"

namespace cpr {

namespace {

// elementBytes is the size of one array element; samplers carry 0.
struct UniformType
{
    GLenum type;
    uint16_t paramClass;
    uint16_t elementBytes;
};

constexpr UniformType kUniformTypes[] = {
    {GL_FLOAT, SHADER_PARAM_FLOAT, 4},
    {GL_FLOAT_VEC2, SHADER_PARAM_FLOAT, 8},
    {GL_FLOAT_VEC3, SHADER_PARAM_FLOAT, 12},
    {GL_FLOAT_VEC4, SHADER_PARAM_FLOAT, 16},
    {GL_FLOAT_MAT2, SHADER_PARAM_FLOAT, 16},
    {GL_FLOAT_MAT3, SHADER_PARAM_FLOAT, 36},
    {GL_FLOAT_MAT4, SHADER_PARAM_FLOAT, 64},
    {GL_FLOAT_MAT2x3, SHADER_PARAM_FLOAT, 24},
    {GL_FLOAT_MAT3x2, SHADER_PARAM_FLOAT, 24},
    {GL_FLOAT_MAT2x4, SHADER_PARAM_FLOAT, 32},
    {GL_FLOAT_MAT4x2, SHADER_PARAM_FLOAT, 32},
    {GL_FLOAT_MAT3x4, SHADER_PARAM_FLOAT, 48},
    {GL_FLOAT_MAT4x3, SHADER_PARAM_FLOAT, 48},
    {GL_INT, SHADER_PARAM_INT, 4},
    {GL_INT_VEC2, SHADER_PARAM_INT, 8},
    {GL_INT_VEC3, SHADER_PARAM_INT, 12},
    {GL_INT_VEC4, SHADER_PARAM_INT, 16},
    {GL_BOOL, SHADER_PARAM_BOOL, 1},
    {GL_BOOL_VEC2, SHADER_PARAM_BOOL, 2},
    {GL_BOOL_VEC3, SHADER_PARAM_BOOL, 3},
    {GL_BOOL_VEC4, SHADER_PARAM_BOOL, 4},
    {GL_SAMPLER_1D, SHADER_PARAM_SAMPLER, 0},
    {GL_SAMPLER_2D, SHADER_PARAM_SAMPLER, 0},
    {GL_SAMPLER_3D, SHADER_PARAM_SAMPLER, 0},
    {GL_SAMPLER_CUBE, SHADER_PARAM_SAMPLER, 0},
    {GL_SAMPLER_1D_SHADOW, SHADER_PARAM_SAMPLER, 0},
    {GL_SAMPLER_2D_SHADOW, SHADER_PARAM_SAMPLER, 0},
};

// Null for a GL type absent from the table.
const UniformType* findType(GLenum type)
{
    for (const UniformType& row : kUniformTypes) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// The type and array size of an active uniform of that name (array names
// without their "[0]"); false when none has it.
bool findActiveUniform(GLuint program, const char* name, GLenum& type, GLint& arraySize)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index) {
        GLchar activeName[256] = "";
        glGetActiveUniform(program, GLuint(index), sizeof(activeName), nullptr, &arraySize, &type, activeName);
        // Arrays are listed as name[0], so cutting at the bracket lets lights match lights[0].
        if (char* bracket = strchr(activeName, '['))
            *bracket = '\0';
        if (strcmp(activeName, name) == 0)
            return true;
    }
    return false;
}

// Points a sampler of program at a texture unit, leaving the program in use
// as it was.
void setSamplerUnit(GLuint program, GLint location, GLint unit)
{
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // glUniform1i writes to the program in use, hence the switch and the restore.
    glUseProgram(program);
    glUniform1i(location, unit);
    glUseProgram(GLuint(current));
}

} // namespace

bool GLShaderParam::attach(GLuint program, const char* name, ShaderParamInfo& info, GLint& nextUnit)
{
    // A sampler a reload removed must not keep a unit that the remaining
    // samplers are handed out again.
    unit = -1;
    // A program name 0 gets location -1 without asking GL.
    location = program ? glGetUniformLocation(program, name) : -1;
    if (location < 0)
        return false;
    GLenum type = 0;
    GLint arraySize = 0;
    // A uniform whose type is not in the table keeps its location and returns true, leaving info
    // as it was.
    const UniformType* row = findActiveUniform(program, name, type, arraySize) ? findType(type) : nullptr;
    if (!row)
        return true;
    if (row->paramClass == SHADER_PARAM_SAMPLER) {
        // The device has no more units to bind textures to.
        if (nextUnit >= GLint(GLTexture::sUnitCount)) {
            CPR_REPORT_ARGS("attach", "cannot attach sampler %s, a shader can use at most %u texture units", name,
                            GLTexture::sUnitCount);
            // Later setters then skip this sampler.
            location = -1;
            return false;
        }
        // Units are handed out in order: the first sampler gets unit 0 and leaves nextUnit at 1.
        unit = nextUnit++;
        setSamplerUnit(program, location, unit);
    }
    info.paramClass = row->paramClass;
    // For example a vec4[3] array is 16 × 3 = 48 bytes and a single mat3 is 36.
    info.size = uint16_t(row->elementBytes * arraySize);
    return true;
}

void GLShaderParam::set1f(float value) const
{
    glUniform1f(location, value);
}

void GLShaderParam::set2f(const float* value) const
{
    glUniform2fv(location, 1, value);
}

void GLShaderParam::set3f(const float* value) const
{
    glUniform3fv(location, 1, value);
}

void GLShaderParam::set4f(const float* values, int32_t count) const
{
    // count is in vec4s: a count of 3 reads 12 floats.
    glUniform4fv(location, count, values);
}

void GLShaderParam::set44f(const float* matrix) const
{
    // GL_FALSE: the matrix is read as stored, column by column.
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

} // namespace cpr
