#pragma once

#include <cstdint>

namespace cpr {

// The stages of a program. This device offers no tessellation or compute
// stage (see Context); SHADER_TYPE_COUNT marks a ShaderCode not created.
enum ShaderType : uint16_t {
    SHADER_VERTEX,
    SHADER_TESS_CONTROL,
    SHADER_TESS_EVAL,
    SHADER_GEOMETRY,
    SHADER_PIXEL,
    SHADER_COMPUTE,
    SHADER_TYPE_COUNT
};

// One shader stage: a text in the shader dialect, completed by the prelude,
// or a text given as is.
struct ShaderCodeDesc
{
    // Reports the first problem when report is on.
    bool valid(bool report) const;

    // Stage text in the dialect; preferred when assembly is given too.
    const char* source = nullptr;
    // Text handed to the GL compiler as it is, without the prelude.
    const void* assembly = nullptr;
    uint32_t assemblySize = 0;
    uint16_t type = SHADER_VERTEX;
    // Puts the prelude in front of source.
    uint8_t usePrelude = true;
};

} // namespace cpr
