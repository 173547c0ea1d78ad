#pragma once

#include <cstdint>

namespace cpr {

enum FillMode : uint8_t { FILL_WIREFRAME, FILL_SOLID, FILL_MODE_COUNT };
enum PolyWinding : uint8_t { WINDING_CW, WINDING_CCW, POLY_WINDING_COUNT };

// Fill mode, front-face winding, culling, scissoring, multisampling and
// polygon offset; the defaults cull back faces of solid, counter-clockwise
// polygons.
struct RasterStateDesc
{
    // Reports the first invalid field when report is on.
    bool valid(bool report) const;

    uint8_t cullBackFaces = true;
    uint8_t polyWinding = WINDING_CCW;
    uint8_t fillMode = FILL_SOLID;
    uint8_t scissorEnable = false;
    uint8_t multisampleEnable = true;
    float depthOffset = 0.0f;      // constant offset in depth units
    float depthSlopeOffset = 0.0f; // slope-scaled offset
};

} // namespace cpr
