#pragma once

#include <cstdint>

namespace cpr {

// The GL shader object behind a ShaderCode.
class GLShaderCode
{
public:
    // Compiles a NUL-terminated text as a stage of the given type. A compile
    // error reports the compiler's log and the numbered text, and leaves no
    // shader object.
    bool onCreate(const char* text, uint16_t type);
    void onDestroy();

    uint32_t getName() const { return mName; }

private:
    bool createObject(uint16_t type);
    void printCompileError(const char* text) const;

    uint32_t mName = 0;
};

} // namespace cpr
