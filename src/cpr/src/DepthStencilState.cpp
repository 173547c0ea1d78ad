/*
 * Packs a depth-stencil description into a 64-bit key with each field in its own bit range; flags
 * are reduced to 0 or 1 first.
 */
#include "cpr/src/DepthStencilState.h"

namespace cpr {

DepthStencilState::Key DepthStencilState::pack(const DepthStencilStateDesc& desc)
{
    Key key = Key(desc.depthTest != 0) << KEY_DEPTH_TEST | Key(desc.depthWrite != 0) << KEY_DEPTH_WRITE |
        Key(desc.depthTestFunc) << KEY_DEPTH_FUNC | Key(desc.stencilEnable != 0) << KEY_STENCIL_ENABLE |
        Key(desc.stencilReadMask) << KEY_STENCIL_READ_MASK | Key(desc.stencilWriteMask) << KEY_STENCIL_WRITE_MASK;
    for (int face = 0; face < 2; ++face) {
        // Each face takes nine bits for its three operations, the front face at bits 6 to 14 and
        // the back at 15 to 23. The two compare functions sit at bits 24 to 26 and 27 to 29.
        const int ops = KEY_STENCIL_OPS + 9 * face;
        key |= Key(desc.stencilFailOp[face]) << ops | Key(desc.stencilDepthFailOp[face]) << (ops + 3) |
            Key(desc.stencilPassOp[face]) << (ops + 6) | Key(desc.stencilFunc[face]) << (KEY_STENCIL_FUNC + 3 * face);
    }
    return key;
}

} // namespace cpr
