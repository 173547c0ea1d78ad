#pragma once

#include <cstdint>

#include "cpr/src/PrimitiveType.h"

namespace cpr {

// How fast the device hands draws to the driver under an address-space
// limit. The driver (Mesa's llvmpipe) bins each draw into scenes that its
// rasterising threads work off; while binning runs ahead of them it starts
// another scene, of some tens of MiB, and another, dozens of them. Handed
// over in one call, a grid of two million triangles grew the process by
// 370 MiB with one rasterising thread, past the driver's reserve, and the
// driver ended the process with a signal. So under a limit a draw of a list
// is issued in parts, and at each part's worth of work the room left is
// read: once the driver's queued work has taken half its reserve, the
// device waits for the driver to finish it, and the next part is binned
// into the scenes the driver has already made.
class DrawPace
{
public:
    // The indices (or vertices) of a part: 65,536 triangles, a multiple of
    // every list's primitive size.
    static constexpr uint32_t sPart = 12 * 16384;
    // What one draw counts for beside its indices: the state it binds is
    // binned with it, so that many small draws fill scenes too.
    static constexpr uint32_t sPerDraw = 96;

    // The count to issue next of what is left of a draw of the primitive
    // type: all of it without a limit, and for a strip, which no cut leaves
    // whole.
    static uint32_t part(uint32_t left, PrimitiveType type);
    // Counts a part issued; true when the driver is to be waited for now.
    bool issued(uint32_t count);

private:
    uint32_t mSinceReading = 0;
};

} // namespace cpr
