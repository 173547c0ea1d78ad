// The mirror layers: the sky cube in mirror sampling and the secondary
// layer's strength, declared once for both reflection slots.
#ifndef MAT_MIRROR_H
#define MAT_MIRROR_H

#include "reflection.h"

USE_TEXTURECUBE(tMirrorCubeMap);
uniform float3 uMirrorSecondaryIntensity;
uniform float3 uMirrorSecondaryFresnel;

float3 mirrorImage(MatFragment f, float3 reflectivity, float3 fresnel, float fade, float brightness)
{
    float3 r = reflect(-f.view, f.normal);
    float3 sky = texCUBE(tMirrorCubeMap, r).rgb * (reflectionHorizon(r, fade) * brightness);
    return sky * reflectionFresnel(reflectivity, fresnel, dot(f.normal, f.view)) * reflectionLocalMask(f);
}

#endif
