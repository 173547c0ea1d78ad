// Dota diffuse under one light: the half-Lambert term (n . l / 2 + 1/2)
// looks its shading up in the warp ramp.
#include "../common/fragment.h"
#include "../common/lights.h"

uniform float3 uLambert;
USE_TEXTURE2D(tDotaDiffussionGradient);

void matDiffusionDirectDota(inout MatFragment f)
{
    float reach;
    float3 toLight = directLightVector(f.position, reach);
    float halfLambert = dot(f.normal, toLight) * 0.5 + 0.5;
    f.diffuse += uLambert * tex2D(tDotaDiffussionGradient, float2(halfLambert, 0.5)).rgb * reach;
}
#define MAT_DIFFUSION matDiffusionDirectDota
