#pragma once

#include <cstdint>

namespace cpr {

struct RasterStateDesc;

// Issues the GL calls of a raster state; it holds no GL object, only whether
// its state offsets polygons.
class GLRasterState
{
public:
    // Polygon offset is on when either offset is non-zero (-0.0 counts as zero).
    bool onCreate(const RasterStateDesc& desc);
    // The groups of changed key bits, in order: polygon offset, culling,
    // scissoring, multisampling, fill mode, winding (the other one when
    // mirrored).
    void onApply(uint32_t changed, const RasterStateDesc& desc, bool mirrored) const;
    bool hasPolygonOffset() const { return mPolygonOffset; }

private:
    bool mPolygonOffset = false;
};

} // namespace cpr
