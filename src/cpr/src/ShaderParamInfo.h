#pragma once

#include <cstdint>

namespace cpr {

enum ShaderParamClass : uint16_t {
    SHADER_PARAM_UNKNOWN,
    SHADER_PARAM_FLOAT,
    SHADER_PARAM_INT,
    SHADER_PARAM_BOOL,
    SHADER_PARAM_SAMPLER
};

// What a shader parameter holds.
struct ShaderParamInfo
{
    uint16_t paramClass = SHADER_PARAM_UNKNOWN; // ShaderParamClass
    // Bytes of one element times the array size; 0 for samplers.
    uint16_t size = 0;
};

} // namespace cpr
