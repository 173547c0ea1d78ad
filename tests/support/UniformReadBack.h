#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "cpr/src/Shader.h"

namespace corvane_test {

// The current value of a float uniform of the shader, read back from GL:
// count floats, arrays element by element (elements of elementFloats each).
// Empty when the shader has no such uniform.
std::vector<float> readUniform(cpr::Shader& shader, const char* name, size_t count, size_t elementFloats = 0);
// Every active float uniform of the shader (scalars, vectors, matrices and
// arrays of them, an array under its name without "[0]"), read back as
// readUniform reads it.
std::map<std::string, std::vector<float>> readFloatUniforms(cpr::Shader& shader);
// The texture unit a sampler uniform points at; -1 when there is none.
int readSamplerUnit(cpr::Shader& shader, const char* name);

} // namespace corvane_test
