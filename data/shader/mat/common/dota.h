// The fresnel ramps of the Dota game's materials, declared once for the
// albedo and reflectivity snippets that both read them: a warp of the
// grazing angle, and a volume that colours a rim by the base colour.
#ifndef MAT_DOTA_H
#define MAT_DOTA_H

#include "fragment.h"

USE_TEXTURE2D(tDotaFresnelWarp);
USE_TEXTURE3D(tDotaEdgeColorWarp);

// The warped fresnel of the view's grazing angle.
float dotaFresnel(MatFragment f)
{
    float edge = 1.0 - saturate(dot(f.normal, f.view));
    return tex2D(tDotaFresnelWarp, float2(edge, 0.5)).r;
}

float3 dotaEdgeColor(float3 base)
{
    return tex3D(tDotaEdgeColorWarp, saturate(base)).rgb;
}

#endif
