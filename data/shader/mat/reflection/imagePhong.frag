// Blinn-Phong sky reflection: the cube sampled at SPECULAR_IMPORTANCE_SAMPLES
// directions of the lobe around the reflected view, drawn from the table of
// stratified random values (first value: height in the lobe; third and
// fourth: the turn about it). Compiled once per reflection slot.
#include "../common/phong.h"

#ifndef MAT_PHONG_SAMPLES_H
#define MAT_PHONG_SAMPLES_H
uniform float4 uPhongRands[SPECULAR_IMPORTANCE_SAMPLES];

float3 phongImage(MatFragment f, float gloss, float3 reflectivity, float3 fresnel, float fade, float brightness)
{
    float power = phongPower(gloss);
    float3 r = reflect(-f.view, f.normal);
    float3 x, y;
    phongFrame(r, x, y);
    float level = phongLevel(gloss);
    float3 sum = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < SPECULAR_IMPORTANCE_SAMPLES; ++i) {
        float4 random = uPhongRands[i];
        float cosine = pow(random.x, 1.0 / (power + 1.0));
        float sine = sqrt(saturate(1.0 - cosine * cosine));
        float3 d = x * (sine * random.z) + y * (sine * random.w) + r * cosine;
        sum += texCUBElod(tReflectionCubeMap, float4(d, level)).rgb * reflectionHorizon(d, fade);
    }
    float3 F = reflectionFresnel(reflectivity, fresnel, dot(f.normal, f.view));
    return sum * (brightness / float(SPECULAR_IMPORTANCE_SAMPLES)) * F * reflectionLocalMask(f);
}
#endif

#ifdef SPECULAR_SECONDARY
uniform float uPhongSecondaryHorizonFade;
uniform float uPhongSecondaryBrightness;

void matReflectionImagePhongSecondary(inout MatFragment f)
{
    f.specular += phongImage(f, uPhongSecondaryGloss, uPhongSecondaryIntensity, uPhongSecondaryFresnel,
                             uPhongSecondaryHorizonFade, uPhongSecondaryBrightness);
}
#define MAT_REFLECTION_SECONDARY matReflectionImagePhongSecondary
#else
uniform float uPhongHorizonFade;
uniform float uPhongBrightness;

void matReflectionImagePhong(inout MatFragment f)
{
    f.specular += phongImage(f, f.gloss, f.reflectivity, f.fresnel, uPhongHorizonFade, uPhongBrightness);
}
#define MAT_REFLECTION matReflectionImagePhong
#endif
