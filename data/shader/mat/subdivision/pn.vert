// Point-normal triangles: as flat subdivision, but the domain stage places
// the new vertices on the cubic patch that the corner normals describe
// (PATCH_CONSTANT_COUNT control points of PATCH_CONSTANT_TYPE per patch),
// blended with the flat triangle by uPNTrianglesSmoothing. Untessellated
// materials draw the triangles as they are.
#ifdef VESK_TESSELLATION
uniform float uTessellationFactor;
uniform float uPNTrianglesSmoothing;
#define MAT_SUBDIVISION_FACTOR uTessellationFactor
#define MAT_SUBDIVISION_SMOOTHING uPNTrianglesSmoothing
#endif
