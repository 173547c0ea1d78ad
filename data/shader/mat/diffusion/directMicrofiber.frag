// Cloth under one light: diffuse light wrapped past the terminator by the
// scatter, and the fuzz of its fibres at the rim.
#include "../common/fragment.h"
#include "../common/fuzz.h"
#include "../common/lights.h"

USE_TEXTURE2D(tMicrofiberMap);
uniform float uMicrofiberScatter;
uniform float uMicrofiberOcc;
uniform float3 uMicrofiberColor;
uniform float uMaskWithGloss;

void matDiffusionDirectMicrofiber(inout MatFragment f)
{
    float reach;
    float3 toLight = directLightVector(f.position, reach);
    float3 light = uDirectLightColor * (reach * 0.31830987);
    float wrapped = saturate((dot(f.normal, toLight) + uMicrofiberScatter) / (1.0 + uMicrofiberScatter));
    f.diffuse += light * wrapped;
    float3 fuzz = tex2D(tMicrofiberMap, f.texCoord.xy).rgb * uMicrofiberColor * fuzzMask(f.gloss, uMaskWithGloss);
    f.specular += light * fuzz * (fuzzRim(f.normal, f.view, uMicrofiberScatter) * wrapped);
}
#define MAT_DIFFUSION matDiffusionDirectMicrofiber
