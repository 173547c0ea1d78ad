#pragma once

namespace vesk {

// The fourteen places of a material's subroutines, in the order their
// snippets stand in every pass shader.
enum MaterialSubroutineSlot : int {
    SLOT_SUBDIVISION = 0,
    SLOT_DISPLACEMENT = 1,
    SLOT_SURFACE = 2,
    SLOT_MICROSURFACE = 3,
    SLOT_ALBEDO = 4,
    SLOT_DIFFUSION = 5,
    SLOT_REFLECTIVITY = 6,
    SLOT_REFLECTION = 7,
    SLOT_REFLECTION2 = 8,
    SLOT_OCCLUSION = 9,
    SLOT_EMISSIVE = 10,
    SLOT_TRANSPARENCY = 11,
    SLOT_MERGE = 12,
    SLOT_EXTRA = 13,
    SLOT_COUNT = 14,
    // Panel records that belong to no slot.
    SLOT_NONE = 14
};

} // namespace vesk
