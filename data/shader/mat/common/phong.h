// The Blinn-Phong layers: the lobe's exponent from gloss, one light's
// normalised highlight, the sky cube in default sampling and the secondary
// layer's values, declared once for both reflection slots.
#ifndef MAT_PHONG_H
#define MAT_PHONG_H

#include "lights.h"
#include "reflection.h"

USE_TEXTURECUBE(tReflectionCubeMap);
uniform float uPhongSecondaryGloss;
uniform float3 uPhongSecondaryIntensity;
uniform float3 uPhongSecondaryFresnel;

// 2 at gloss 0, 8192 at gloss 1.
float phongPower(float gloss)
{
    return exp2(1.0 + 12.0 * saturate(gloss));
}

// The light's reflected colour with the exponent's normalisation.
float3 phongDirect(MatFragment f, float3 reflectivity, float3 fresnel, float power)
{
    float reach;
    float3 toLight = directLightVector(f.position, reach);
    float3 h = normalize(toLight + f.view);
    float lobe = (power + 8.0) * 0.039788736 * pow(saturate(dot(f.normal, h)), power);
    float3 F = reflectionFresnel(reflectivity, fresnel, dot(h, f.view));
    return uDirectLightColor * F * (lobe * saturate(dot(f.normal, toLight)) * reach);
}

// Wider lobes read blurrier levels of the cube.
float phongLevel(float gloss)
{
    return (1.0 - saturate(gloss)) * 7.0;
}

// An orthonormal frame around r.
void phongFrame(float3 r, out float3 x, out float3 y)
{
    float3 up = abs(r.y) < 0.99 ? float3(0.0, 1.0, 0.0) : float3(1.0, 0.0, 0.0);
    x = normalize(cross(up, r));
    y = cross(r, x);
}

#endif
