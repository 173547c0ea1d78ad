#pragma once

#include <epoxy/gl.h>

namespace cpr {

class ShaderCode;
class ShaderParam;

// The GL program behind a Shader, and the texture units handed to its
// samplers.
class GLShader
{
public:
    // glCreateProgram; a failure is reported.
    bool onCreate();
    // Attaches a compiled stage; false without a program or a compiled stage.
    bool addCode(const ShaderCode& code);
    // Binds cpr_vattrib0 to 15 to attribute locations 0 to 15 and links;
    // a failure reports the linker's log.
    bool finalize();
    // Looks a parameter up by name in the linked program (see GLShaderParam).
    bool attach(ShaderParam& entry, const char* name);
    void onBind() const;
    static void onBindNone();
    // Called before every draw with this program; GL needs nothing here.
    void onPrepareForDraw() const {}
    void onDestroy();

    GLuint getProgram() const { return mProgram; }

private:
    GLuint mProgram = 0;
    GLint mNextUnit = 0;
};

} // namespace cpr
