#pragma once

#include <cstdint>

namespace cpr {

struct DepthStencilStateDesc;

// Issues the GL calls of a depth-stencil state; it holds no GL object. The
// stencil reference is GL state of its own that the stencil functions carry.
class GLDepthStencilState
{
public:
    // The groups of changed key bits, in order: depth test, depth write,
    // depth function, stencil switch, stencil operations, stencil functions,
    // stencil write mask.
    void onApply(uint64_t changed, const DepthStencilStateDesc& desc) const;
    // Records the reference and issues it with the description's functions.
    static void onSetStencilRef(uint32_t reference, const DepthStencilStateDesc& desc);

private:
    static void issueStencilFuncs(const DepthStencilStateDesc& desc);

    static uint32_t sCurrentStencilRef;
};

} // namespace cpr
