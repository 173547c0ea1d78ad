#pragma once

#include <cstdint>

#include "cpr/src/ShaderCodeDesc.h"
#include "cpr/src/opengl/GLShaderCode.h"

namespace cpr {

// One compiled shader stage. Stage texts are written in one portable
// dialect (HLSL-like type names and intrinsics, stage-neutral parameter
// macros); the prelude put in front of each turns it into GLSL 1.50.
class ShaderCode
{
public:
    ShaderCode() = default;
    ~ShaderCode();
    ShaderCode(const ShaderCode&) = delete;
    ShaderCode& operator=(const ShaderCode&) = delete;

    // Compiles the stage, replacing the one compiled before. False, with a
    // report (compile errors with the compiler's log and a numbered
    // listing), when the description is invalid, the device lacks the stage
    // or the text does not compile.
    bool create(const ShaderCodeDesc& desc);
    // A stage text in the dialect, with the prelude.
    bool create(const char* text, uint16_t type);

    bool isCreated() const { return mCreated; }
    // SHADER_TYPE_COUNT until created.
    uint16_t getType() const { return mType; }
    const GLShaderCode& getDelegate() const { return mDelegate; }

    // A library block holding the prelude for the stage and then text;
    // null when the memory cannot be had. Release it with freeSource.
    static char* prepareSource(const char* text, uint16_t type);
    // Null is ignored.
    static void freeSource(char* text);

    // The prelude, in the order prepareSource puts it together.
    static const char sPrefix[];
    static const char sPlatform[];
    static const char sKeyWords[];
    static const char sTypeNames[];
    static const char sTextureSample[];
    static const char sIntrinsics[];
    static const char sVertex[];
    static const char sGeometry[];
    static const char sPixel[];

private:
    uint16_t mType = SHADER_TYPE_COUNT;
    bool mCreated = false;
    GLShaderCode mDelegate;
};

// Reports a text as one message (function "logSourceWithLineNumbers"), each
// line led by its number counted from 1, at least three digits, and "|", so
// the line numbers of a compiler log can be found in it.
void logSourceWithLineNumbers(const char* text);

} // namespace cpr
