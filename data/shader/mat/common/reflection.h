// What every reflection snippet shares: the fresnel rise, the fade of
// reflections below the surface's horizon, and the local reflection mask of
// the image-light pass (1 where screen-space tracing found no scene point,
// so the sky shows; white when local reflections are off).
#ifndef MAT_REFLECTION_H
#define MAT_REFLECTION_H

#include "fragment.h"

USE_TEXTURE2D(tLocalReflectionMap);

float3 reflectionFresnel(float3 reflectivity, float3 fresnel, float cosine)
{
    float edge = 1.0 - saturate(cosine);
    float edge2 = edge * edge;
    return reflectivity + (fresnel - reflectivity) * (edge2 * edge2 * edge);
}

// Directions below the mesh's own surface fade by amount.
float reflectionHorizon(float3 direction, float amount)
{
    float3 geometric = normalize(vNormal) * (IN_FRONTFACING ? 1.0 : -1.0);
    return saturate(1.0 + amount * dot(direction, geometric));
}

float reflectionLocalMask(MatFragment f)
{
    return tex2D(tLocalReflectionMap, f.screenCoord).r;
}

#endif
