// What the vertex stage hands every fragment: written by mat.vert, read by
// mat.frag. Directions are not normalised here.
#ifndef MAT_INTERPOLANTS_H
#define MAT_INTERPOLANTS_H

// Only the pixel stage's prelude defines IN_FRONTFACING.
#ifdef IN_FRONTFACING
#define MAT_VARYING in
#else
#define MAT_VARYING out
#endif

// In light space.
MAT_VARYING float3 vPosition;
MAT_VARYING float3 vNormal;
MAT_VARYING float3 vTangent;
MAT_VARYING float3 vBitangent;
// Set 0 in xy, set 1 in zw.
MAT_VARYING float4 vTexCoord;
MAT_VARYING float4 vColor;

#endif
