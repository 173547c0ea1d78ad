/*
 * Checks a shader stage description: it needs source text, or assembly with a nonzero size, and a
 * stage below SHADER_TYPE_COUNT.
 */
#include "cpr/src/ShaderCodeDesc.h"

#include "cpr/src/ErrorCallback.h"

namespace cpr {

bool ShaderCodeDesc::valid(bool report) const
{
    if (!source && !assembly)
        return CPR_REFUSE(report, "no source or assembly specified, at least one must be present");
    if (!source && assemblySize == 0)
        return CPR_REFUSE(report, "invalid value (assemblySize)");
    if (type >= SHADER_TYPE_COUNT)
        return CPR_REFUSE(report, "invalid type");
    return true;
}

} // namespace cpr
