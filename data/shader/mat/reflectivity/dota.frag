// Dota specular: the second mask's red scales the specular intensity, its
// blue tints it by the base colour and its alpha the exponent (gloss); its
// green weighs the rim light, the warped fresnel coloured by the base.
#include "../common/dota.h"

USE_TEXTURE2D(tDotaMask2);
uniform float uDotaSpecularExponent;
uniform float3 uDota2SpecularScale;
// Zero outside the image-light pass.
uniform float3 uDota2RimLightScale;
uniform float4 uDotaMask2Enable;

void matReflectivityDota(inout MatFragment f)
{
    // A switched-off channel reads as full.
    float4 mask = lerp(float4(1.0, 1.0, 1.0, 1.0), tex2D(tDotaMask2, f.texCoord.xy), uDotaMask2Enable);
    float3 tint = lerp(float3(1.0, 1.0, 1.0), f.albedo, mask.b);
    f.reflectivity = uDota2SpecularScale * tint * (mask.r * 0.25);
    f.fresnel = f.reflectivity;
    // The exponent as gloss on the Blinn-Phong scale (2 at 0, 8192 at 1).
    float exponent = max(uDotaSpecularExponent * mask.a, 2.0);
    f.gloss = saturate((log2(exponent) - 1.0) / 12.0);
    f.specular += uDota2RimLightScale * dotaEdgeColor(f.albedo) * (dotaFresnel(f) * mask.g);
}
#define MAT_REFLECTIVITY matReflectivityDota
