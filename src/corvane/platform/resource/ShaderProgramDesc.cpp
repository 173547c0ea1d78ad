/*
 * Calls the row's variant function when one is set, else returns an empty description.
 */
#include "corvane/platform/resource/ShaderProgramDesc.h"

namespace vesk {

ShaderResourceDesc ShaderProgramDesc::makeVariant() const
{
    return variant ? variant() : ShaderResourceDesc();
}

} // namespace vesk
