// Flat subdivision: the hull stage splits each triangle into
// uTessellationFactor x the edge's length pieces (the factor is already
// divided by the mesh's size). Only tessellated materials (VESK_TESSELLATION)
// have that stage; untessellated ones draw the triangles as they are, and
// this snippet adds nothing to them.
#ifdef VESK_TESSELLATION
uniform float uTessellationFactor;
#define MAT_SUBDIVISION_FACTOR uTessellationFactor
#endif
