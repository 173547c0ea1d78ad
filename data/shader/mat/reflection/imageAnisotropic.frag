// Anisotropic sky reflection: the Blinn-Phong lobe's samples stretched
// along the direction by the spread, ANISO_IMPORTANCE_SAMPLES of them.
// Compiled once per reflection slot.
#include "../common/aniso.h"

#ifndef MAT_ANISO_SAMPLES_H
#define MAT_ANISO_SAMPLES_H
uniform float4 uAnisoRands[ANISO_IMPORTANCE_SAMPLES];

float3 anisoImage(MatFragment f, float3 along, float spread, float gloss, float3 reflectivity, float3 fresnel,
                  float fade, float brightness)
{
    float power = phongPower(gloss);
    float3 r = reflect(-f.view, f.normal);
    float3 x = normalize(along - r * dot(along, r) + r.yzx * 1e-4);
    float3 y = cross(r, x);
    float stretch = 1.0 + 4.0 * saturate(spread);
    float level = phongLevel(gloss);
    float3 sum = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < ANISO_IMPORTANCE_SAMPLES; ++i) {
        float4 random = uAnisoRands[i];
        float cosine = pow(random.x, 1.0 / (power + 1.0));
        float sine = sqrt(saturate(1.0 - cosine * cosine));
        float3 d = normalize(x * (sine * random.z * stretch) + y * (sine * random.w) + r * cosine);
        sum += texCUBElod(tReflectionCubeMap, float4(d, level)).rgb * reflectionHorizon(d, fade);
    }
    float3 F = reflectionFresnel(reflectivity, fresnel, dot(f.normal, f.view));
    return sum * (brightness / float(ANISO_IMPORTANCE_SAMPLES)) * F * reflectionLocalMask(f);
}
#endif

#ifdef SPECULAR_SECONDARY
#include "../common/anisoSecondary.h"

uniform float uAnisoSecondaryHorizonFade;
uniform float uAnisoSecondaryBrightness;

void matReflectionImageAnisotropicSecondary(inout MatFragment f)
{
    f.specular += anisoImage(f, anisoSecondaryDirection(f), uAnisoSecondarySpread, uAnisoSecondaryGloss,
                             uAnisoSecondaryColor, uAnisoSecondaryFresnel, uAnisoSecondaryHorizonFade,
                             uAnisoSecondaryBrightness);
}
#define MAT_REFLECTION_SECONDARY matReflectionImageAnisotropicSecondary
#else
#include "../common/anisoPrimary.h"

uniform float uAnisoHorizonFade;
uniform float uAnisoBrightness;

void matReflectionImageAnisotropic(inout MatFragment f)
{
    f.specular += anisoImage(f, anisoPrimaryDirection(f), uAnisoSpread, f.gloss, f.reflectivity, f.fresnel,
                             uAnisoHorizonFade, uAnisoBrightness);
}
#define MAT_REFLECTION matReflectionImageAnisotropic
#endif
