#pragma once

#include <cstdint>

namespace cpr {

class GLShaderCode;
struct GLShaderParam;
struct ShaderParamInfo;

// The GL program behind a Shader, and the texture units handed to its
// samplers.
class GLShader
{
public:
    // glCreateProgram; a failure is reported.
    bool onCreate();
    // Attaches a compiled stage; false without a program or a compiled stage.
    bool addCode(const GLShaderCode& code);
    // Binds cpr_vattrib0 to 15 to attribute locations 0 to 15 and links;
    // a failure reports the linker's log.
    bool finalize();
    // Looks a parameter up by name in the linked program (see GLShaderParam).
    bool attach(GLShaderParam& param, ShaderParamInfo& info, const char* name);
    void onBind() const;
    static void onBindNone();
    // Called before every draw with this program; GL needs nothing here.
    void onPrepareForDraw() const {}
    void onDestroy();

    uint32_t getProgram() const { return mProgram; }

private:
    uint32_t mProgram = 0;
    int32_t mNextUnit = 0;
};

} // namespace cpr
