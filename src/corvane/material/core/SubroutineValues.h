#pragma once

#include "corvane/material/core/MaterialPass.h"
#include "corvane/platform/core/AxisBounds.h"

namespace vesk {

// Values several subroutine classes derive from their fields and the mesh
// the same way.
class SubroutineValues
{
public:
    // The items of every "Channel" choice, null-terminated.
    static const char* const sChannelNames[5];
    // The items of every "UV Set" choice, null-terminated.
    static const char* const sUVSetNames[3];

    // Whether the pass lights the surface (image and direct light): the
    // passes that shade with the subroutine's lighting terms.
    static bool lit(MaterialPass pass);

    // E, the largest extent of the mesh's local bounds: what sizes relative
    // to the object (displacement, tessellation, skin scattering) scale by.
    static float meshExtent(const AxisBounds& bounds);
    // (0, 0, 0, 0) with 1 at the channel, clamped to 0..3 (values read from
    // a text may lie outside).
    static void oneHot(int channel, float out[4]);
    // A map value's scale and bias: (v, 0), or (-v, 1) to invert the map;
    // v is a blend factor, bounded as one.
    static void scaleBias(float value, bool invert, float out[2]);
    // (v, v, v) with the components whose flip is set negated.
    static void signedTriple(float v, const bool flips[3], float out[3]);
};

} // namespace vesk
