#pragma once

#include <cstdint>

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
    bool attach(uint32_t program, const char* name, ShaderParamInfo& info, int32_t& nextUnit);

    // Set the uniform of the program in use; location -1 sets nothing.
    void set1f(float value) const;
    void set2f(const float* value) const;
    void set3f(const float* value) const;
    void set4f(const float* values, int32_t count) const;
    void set44f(const float* matrix) const;

    int32_t location = -1;
    int32_t unit = -1; // samplers only
};

} // namespace cpr
