#pragma once

#include <cstdint>

#include "cpr/src/RasterStateDesc.h"
#include "cpr/src/StateObject.h"
#include "cpr/src/opengl/GLRasterState.h"

namespace cpr {

// An immutable raster state (see StateObject). Only the top 13 bits of each
// polygon offset enter the key, so offsets that differ in their low mantissa
// bits count as equal.
class RasterState final : public StateObject<RasterState, RasterStateDesc, uint32_t>
{
public:
    static constexpr int KEY_FILL_MODE = 0;
    static constexpr int KEY_POLY_WINDING = 1;
    static constexpr int KEY_CULL_BACK_FACES = 2;
    static constexpr int KEY_SCISSOR_ENABLE = 3;
    static constexpr int KEY_MULTISAMPLE_ENABLE = 4;
    static constexpr int KEY_DEPTH_OFFSET = 5;
    static constexpr int KEY_DEPTH_SLOPE_OFFSET = 18;
    static constexpr Key GROUP_FILL_MODE = 1u << KEY_FILL_MODE;
    static constexpr Key GROUP_POLY_WINDING = 1u << KEY_POLY_WINDING;
    static constexpr Key GROUP_CULL = 1u << KEY_CULL_BACK_FACES;
    static constexpr Key GROUP_SCISSOR = 1u << KEY_SCISSOR_ENABLE;
    static constexpr Key GROUP_MULTISAMPLE = 1u << KEY_MULTISAMPLE_ENABLE;
    static constexpr Key GROUP_OFFSET = 0x3FFFFFFu << KEY_DEPTH_OFFSET;

    RasterState() = default;
    ~RasterState() { detach(); }

    bool hasPolygonOffset() const { return mDelegate.hasPolygonOffset(); }
    // Issues the GL calls of the groups that have a bit in changed; flip
    // holds the bits the raster stack turns round, of which only the
    // winding's are honoured.
    void apply(Key changed, Key flip) const
    {
        mDelegate.onApply(changed, mDesc, (flip & GROUP_POLY_WINDING) != 0);
    }

private:
    friend class StateObject;
    static Desc prepare(const Desc& desc) { return desc; }
    static Key pack(const Desc& desc);
    bool createDelegate() { return mDelegate.onCreate(mDesc); }

    GLRasterState mDelegate;
};

} // namespace cpr
