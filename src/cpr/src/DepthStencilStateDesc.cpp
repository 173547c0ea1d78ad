/*
 * Validates a depth-stencil description by checking the depth compare function and, front face
 * then back, each stencil operation and compare function against its enum count.
 */
#include "cpr/src/DepthStencilStateDesc.h"

#include "cpr/src/ValueCheck.h"

namespace cpr {

bool DepthStencilStateDesc::valid(bool report) const
{
    // The flags and the two masks are not checked. Pack reduces each flag to 0 or 1, and every
    // byte value is a valid mask.
    return ValueCheck::all({{depthTestFunc, COMPARE_FUNC_COUNT, "depthTestFunc"},
                            {stencilFailOp[0], STENCIL_OP_COUNT, "stencilFailOp[0]"},
                            {stencilDepthFailOp[0], STENCIL_OP_COUNT, "stencilDepthFailOp[0]"},
                            {stencilPassOp[0], STENCIL_OP_COUNT, "stencilPassOp[0]"},
                            {stencilFunc[0], COMPARE_FUNC_COUNT, "stencilFunc[0]"},
                            {stencilFailOp[1], STENCIL_OP_COUNT, "stencilFailOp[1]"},
                            {stencilDepthFailOp[1], STENCIL_OP_COUNT, "stencilDepthFailOp[1]"},
                            {stencilPassOp[1], STENCIL_OP_COUNT, "stencilPassOp[1]"},
                            {stencilFunc[1], COMPARE_FUNC_COUNT, "stencilFunc[1]"}},
                           report);
}

} // namespace cpr
