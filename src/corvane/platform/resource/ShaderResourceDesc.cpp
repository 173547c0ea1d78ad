/*
 * Both constructors turn null pointers into empty strings, so later code only tests for emptiness.
 */
#include "corvane/platform/resource/ShaderResourceDesc.h"

namespace vesk {

ShaderResourceDesc::Define::Define(const char* name, const char* value)
    : name(name ? name : ""), value(value ? value : "")
{
}

ShaderResourceDesc::Subroutine::Subroutine(const char* name) : name(name ? name : "")
{
}

} // namespace vesk
