#pragma once

#include <cstdint>

#include "cpr/src/DepthStencilStateDesc.h"
#include "cpr/src/StateObject.h"
#include "cpr/src/opengl/GLDepthStencilState.h"

namespace cpr {

// An immutable depth-stencil state (see StateObject).
class DepthStencilState final : public StateObject<DepthStencilState, DepthStencilStateDesc, uint64_t>
{
public:
    static constexpr int KEY_DEPTH_TEST = 0;
    static constexpr int KEY_DEPTH_WRITE = 1;
    static constexpr int KEY_DEPTH_FUNC = 2;
    static constexpr int KEY_STENCIL_ENABLE = 5;
    static constexpr int KEY_STENCIL_OPS = 6;   // fail, depth fail, pass: front, then back; 3 bits each
    static constexpr int KEY_STENCIL_FUNC = 24; // front, then back; 3 bits each
    static constexpr int KEY_STENCIL_READ_MASK = 30;
    static constexpr int KEY_STENCIL_WRITE_MASK = 38;
    static constexpr Key GROUP_DEPTH_TEST = Key(1) << KEY_DEPTH_TEST;
    static constexpr Key GROUP_DEPTH_WRITE = Key(1) << KEY_DEPTH_WRITE;
    static constexpr Key GROUP_DEPTH_FUNC = Key(0x7) << KEY_DEPTH_FUNC;
    static constexpr Key GROUP_STENCIL_ENABLE = Key(1) << KEY_STENCIL_ENABLE;
    static constexpr Key GROUP_STENCIL_OPS = Key(0x3FFFF) << KEY_STENCIL_OPS;
    static constexpr Key GROUP_STENCIL_FUNC = Key(0x3FFF) << KEY_STENCIL_FUNC; // with the read mask
    static constexpr Key GROUP_STENCIL_WRITE_MASK = Key(0xFF) << KEY_STENCIL_WRITE_MASK;

    DepthStencilState() = default;
    ~DepthStencilState() { detach(); }

    // Issues the GL calls of the groups that have a bit in changed.
    void apply(Key changed) const { mDelegate.onApply(changed, mDesc); }

private:
    friend class StateObject;
    static Desc prepare(const Desc& desc) { return desc; }
    static Key pack(const Desc& desc);
    // Nothing to create: the delegate only issues GL state.
    bool createDelegate() { return true; }

    GLDepthStencilState mDelegate;
};

} // namespace cpr
