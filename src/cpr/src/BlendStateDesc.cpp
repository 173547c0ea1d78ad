/*
 * Checks a blend description's factors and operations against the counts of their enums.
 */
#include "cpr/src/BlendStateDesc.h"

#include "cpr/src/ValueCheck.h"

namespace cpr {

bool BlendStateDesc::valid(bool report) const
{
    // Only the six enum fields are range-checked; blendEnable, writeMask and alphaToCoverage pass
    // with any byte, which pack masks down.
    return ValueCheck::all({{srcColor, BLEND_FACTOR_COUNT, "srcColor"},
                            {srcAlpha, BLEND_FACTOR_COUNT, "srcAlpha"},
                            {dstColor, BLEND_FACTOR_COUNT, "dstColor"},
                            {dstAlpha, BLEND_FACTOR_COUNT, "dstAlpha"},
                            {blendOpColor, BLEND_OP_COUNT, "blendOpColor"},
                            {blendOpAlpha, BLEND_OP_COUNT, "blendOpAlpha"}},
                           report);
}

} // namespace cpr
