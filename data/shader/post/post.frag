// The post chain of one rendered view, per pixel and in this order:
// sharpening of the source (SHARPEN), the bloom image added (BLOOM),
// exposure and contrast, saturation, tone mapping (the "toneReinhard"
// snippet defines TONE_MAP), vignette and film grain. The colour written is
// linear; an sRGB target encodes it.
USE_TEXTURE2D(tInput);
USE_TEXTURE2D(tBloom);
USE_TEXTURE2D(tGrain);

// Exposure times contrast, and the shift that keeps the contrast centre.
uniform float3 uScale;
uniform float3 uBias;
uniform float3 uSaturation;
// Weight of the pixel, weight of each neighbour, largest change.
uniform float3 uSharpness;
// One texel right (xy) and one texel up (zw).
uniform float4 uSharpenKernel;
uniform float3 uBloomColor;
// The frame's size with its longer side 1 (xy) and its half (zw).
uniform float4 uVignetteAspect;
// Darkening per channel at the corners (rgb) and the softness (w).
uniform float4 uVignette;
// Screen coordinates to grain coordinates: scale (xy), shift (zw).
uniform float4 uGrainCoord;
// A grain texel t becomes t * x + y.
uniform float2 uGrainScaleBias;

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float3 color = tex2D(tInput, vTexCoord).rgb;

#ifdef SHARPEN
    float3 neighbours = tex2D(tInput, vTexCoord + uSharpenKernel.xy).rgb +
        tex2D(tInput, vTexCoord - uSharpenKernel.xy).rgb + tex2D(tInput, vTexCoord + uSharpenKernel.zw).rgb +
        tex2D(tInput, vTexCoord - uSharpenKernel.zw).rgb;
    float3 change = color * uSharpness.x - neighbours * uSharpness.y;
    color += clamp(change, -uSharpness.zzz, uSharpness.zzz);
#endif

#ifdef BLOOM
    color += tex2D(tBloom, vTexCoord).rgb * uBloomColor;
#endif

    color = color * uScale + uBias;

    float luminance = dot(color, float3(0.2126, 0.7152, 0.0722));
    color = float3(luminance, luminance, luminance) + (color - float3(luminance, luminance, luminance)) * uSaturation;

#ifdef TONE_MAP
    color = toneMap(color);
#endif

    // Distance from the centre in a frame of the picture's aspect, 1 at the
    // corners; more softness spreads the darkening further inwards.
    float2 fromCentre = vTexCoord * uVignetteAspect.xy - uVignetteAspect.zw;
    float corner = saturate(length(fromCentre) / max(length(uVignetteAspect.zw), 1e-6));
    float fallOff = pow(corner, 2.0 / (0.5 + max(uVignette.w, 0.0)));
    color *= saturate(float3(1.0, 1.0, 1.0) - uVignette.rgb * fallOff);

    float grain = tex2D(tGrain, vTexCoord * uGrainCoord.xy + uGrainCoord.zw).r;
    color += float3(1.0, 1.0, 1.0) * (grain * uGrainScaleBias.x + uGrainScaleBias.y);

    OUT_COLOR0 = float4(color, 1.0);
}
