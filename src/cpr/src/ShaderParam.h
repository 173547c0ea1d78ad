#pragma once

#include "cpr/src/ShaderParamInfo.h"
#include "cpr/src/opengl/GLShaderParam.h"

namespace cpr {

// One entry of a program's parameter table: the uniform's name (a copy the
// entry owns), what it holds and where GL finds it. Entries live in a
// library block and move with copyFrom, never by copying.
class ShaderParam
{
public:
    ShaderParam() = default;
    ~ShaderParam() { clearName(); }
    ShaderParam(const ShaderParam&) = delete;
    ShaderParam& operator=(const ShaderParam&) = delete;

    // Replaces the name with a copy; false, keeping the old one, when the
    // memory cannot be had.
    bool setName(const char* name);
    // Frees the name; the entry is then named "".
    void clearName();
    // Takes over other's name, info and GL part; other is left named "".
    void copyFrom(ShaderParam& other);

    const char* getName() const { return mName; }

    ShaderParamInfo info;
    GLShaderParam gl;

private:
    static const char sEmptyName[1];
    const char* mName = sEmptyName;
};

} // namespace cpr
