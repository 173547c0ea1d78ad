// What both skin snippets read: the maps and colours of the layers, and the
// noise-turned kernel that blurs screen-space masks (shadow, occlusion) by
// a share of the mesh's size, as light spreads under the skin.
#ifndef MAT_SKIN_H
#define MAT_SKIN_H

#include "fragment.h"
#include "fuzz.h"

USE_TEXTURE2D(tSubdermisMap);
USE_TEXTURE2D(tTranslucencyMap);
USE_TEXTURE2D(tFresnelMap);
USE_TEXTURE2D(tNoise);
uniform float uNormalSmooth;
uniform float uSubdermisScatter;
uniform float uTranslucencyScatter;
uniform float uFresnelScatter;
uniform float uFresnelOcc;
uniform float uMaskWithGloss;
uniform float3 uSubdermisColor;
uniform float3 uFresnelColor;
uniform float3 uTranslucencyColor;
uniform float4 uKernel[8];
// Screen coordinates to noise coordinates: scale xy, bias zw in noise
// texels.
uniform float4 uNoiseScaleBias;
uniform float uMeshScale;

// The mask averaged over the kernel, turned by the pixel's random rotation.
float skinBlurred(sampler2D mask, float2 uv)
{
    float2 rotation =
        tex2D(tNoise, uv * uNoiseScaleBias.xy + uNoiseScaleBias.zw / float2(textureSize(tNoise, 0))).rg * 2.0 - 1.0;
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        float2 tap = uKernel[i].xy;
        float2 turned = float2(tap.x * rotation.x - tap.y * rotation.y, tap.x * rotation.y + tap.y * rotation.x);
        sum += tex2D(mask, uv + turned * (uMeshScale * 0.1)).r;
    }
    return sum * 0.125;
}

// The normal light meets under the skin: the mesh's own, without the
// detail of normal maps, as far as uNormalSmooth asks.
float3 skinSoftNormal(MatFragment f)
{
    float3 geometric = normalize(vNormal) * (IN_FRONTFACING ? 1.0 : -1.0);
    return normalize(lerp(f.normal, geometric, uNormalSmooth));
}

float3 skinSubdermis(MatFragment f)
{
    return tex2D(tSubdermisMap, f.texCoord.xy).rgb * uSubdermisColor;
}

float3 skinTranslucency(MatFragment f)
{
    return tex2D(tTranslucencyMap, f.texCoord.xy).rgb * uTranslucencyColor;
}

float3 skinFuzz(MatFragment f)
{
    return tex2D(tFresnelMap, f.texCoord.xy).rgb * uFresnelColor * fuzzMask(f.gloss, uMaskWithGloss) *
           fuzzRim(f.normal, f.view, uFresnelScatter);
}

#endif
