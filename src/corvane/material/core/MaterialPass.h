#pragma once

namespace vesk {

// The render passes a material can be drawn in, in the renderer's order of
// meaning. A pass mask has bit (1 << pass) set for each pass it names.
enum MaterialPass : int {
    PASS_DEPTH_NORMAL = 0,
    PASS_IMAGE_LIGHT = 1,
    PASS_DIRECT_LIGHT = 2,
    PASS_REFLECTION = 3,
    PASS_WIREFRAME = 4,
    PASS_SHADOW_MAP = 5,
    // Never requested by a subroutine: built only when a caller asks for it.
    PASS_EXPORT = 6,
    PASS_COUNT = 7
};

} // namespace vesk
