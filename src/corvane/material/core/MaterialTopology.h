#pragma once

namespace vesk {

// The primitives a material's meshes are drawn as: what a subroutine asks
// for, what the built material settles on (the largest wish, triangles
// without tessellation shaders) and what the mesh buffer binds.
enum MaterialTopology : int {
    // No wish; a material before its first build.
    TOPOLOGY_NONE = 0,
    TOPOLOGY_TRIANGLES = 1,
    // Patches of three, for the tessellation stages.
    TOPOLOGY_PATCHES = 2
};

} // namespace vesk
