// The anisotropic layers: the direction the lobe stretches along (a map's
// tangent-space vector, or a constant one), the sky cube in anisotropic
// sampling, and the stretched highlight of one light.
#ifndef MAT_ANISO_H
#define MAT_ANISO_H

#include "phong.h"

struct AnisoDirection
{
    float3 scale;
    float3 bias;
    // 1 swaps x and y.
    float swap;
    float3 constant;
    float spread;
};

// The unit direction in light space, in the surface's tangent plane.
float3 anisoDirection(MatFragment f, sampler2D map, AnisoDirection a)
{
    float3 d = tex2D(map, f.texCoord.xy).xyz * a.scale + a.bias;
    d.xy = lerp(d.xy, d.yx, a.swap);
    d += a.constant;
    float3 along = f.tangent * d.x + f.bitangent * d.y;
    along -= f.normal * dot(along, f.normal);
    return normalize(along + f.tangent * 1e-4);
}

// The highlight whose exponent falls along the direction by the spread.
float3 anisoDirect(MatFragment f, float3 along, float spread, float shift, float3 reflectivity, float3 fresnel,
                   float power)
{
    float reach;
    float3 toLight = directLightVector(f.position, reach);
    float3 across = cross(f.normal, along);
    float3 h = normalize(toLight + f.view + along * shift);
    float hx = dot(h, along);
    float hy = dot(h, across);
    float hn = saturate(dot(h, f.normal));
    float px = power * (1.0 - 0.95 * saturate(spread));
    float exponent = (px * hx * hx + power * hy * hy) / max(1.0 - hn * hn, 1e-4);
    float lobe = sqrt((px + 1.0) * (power + 1.0)) * 0.039788736 * pow(hn, exponent);
    float3 F = reflectionFresnel(reflectivity, fresnel, dot(h, f.view));
    return uDirectLightColor * F * (lobe * saturate(dot(f.normal, toLight)) * reach);
}

#endif
