#pragma once

#include <cstdint>

#include "cpr/src/BlendStateDesc.h"
#include "cpr/src/StateObject.h"
#include "cpr/src/opengl/GLBlendState.h"

namespace cpr {

// An immutable blend state (see StateObject).
class BlendState final : public StateObject<BlendState, BlendStateDesc, uint32_t>
{
public:
    // Key layout: the bit offsets of the fields, and the groups of bits the
    // delegate issues together.
    static constexpr int KEY_BLEND_ENABLE = 0;
    static constexpr int KEY_SRC_COLOR = 1;
    static constexpr int KEY_DST_COLOR = 5;
    static constexpr int KEY_SRC_ALPHA = 9;
    static constexpr int KEY_DST_ALPHA = 13;
    static constexpr int KEY_OP_COLOR = 17;
    static constexpr int KEY_OP_ALPHA = 20;
    static constexpr int KEY_WRITE_MASK = 23;
    static constexpr int KEY_ALPHA_TO_COVERAGE = 27;
    static constexpr Key GROUP_ENABLE = 0x1u;
    static constexpr Key GROUP_FUNC = 0xFFFFu << KEY_SRC_COLOR;
    static constexpr Key GROUP_EQUATION = 0x3Fu << KEY_OP_COLOR;
    static constexpr Key GROUP_WRITE_MASK = 0xFu << KEY_WRITE_MASK;
    static constexpr Key GROUP_ALPHA_TO_COVERAGE = 0x1u << KEY_ALPHA_TO_COVERAGE;

    BlendState() = default;
    ~BlendState() { detach(); }

    // Issues the GL calls of the groups that have a bit in changed.
    void apply(Key changed) const { mDelegate.onApply(changed, mDesc); }

private:
    friend class StateObject;
    // The stored copy has colour factors given for alpha in their alpha form.
    static Desc prepare(const Desc& desc);
    static Key pack(const Desc& desc);
    bool createDelegate() { return mDelegate.onCreate(); }

    GLBlendState mDelegate;
};

} // namespace cpr
