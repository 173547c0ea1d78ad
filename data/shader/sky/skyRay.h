// The view ray in sky space, handed from sky.vert to every backdrop pixel
// stage; interpolated unnormalised, so normalised where it is used.
#ifndef SKY_RAY_H
#define SKY_RAY_H

// Only the pixel stage's prelude defines IN_FRONTFACING.
#ifdef IN_FRONTFACING
in float3 vSkyRay;
#else
out float3 vSkyRay;
#endif

#endif
