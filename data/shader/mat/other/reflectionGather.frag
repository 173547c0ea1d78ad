// The scene's colour where each pixel's reflected view met the scene,
// weighted by the share the reflection takes there: the mask holds
// 1 - weight per channel and alpha 1 where a reflective material drew, so
// pixels without a hit or without such a material gather nothing.
USE_TEXTURE2D(tReflectionCoord);
USE_TEXTURE2D(tReflectionMask);
USE_TEXTURE2D(tScreenColor);

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float4 mask = textureLod(tReflectionMask, vTexCoord, 0.0);
    float3 weight = mask.a * (float3(1.0, 1.0, 1.0) - mask.rgb);
    float2 hit = textureLod(tReflectionCoord, vTexCoord, 0.0).xy;
    float3 color = textureLod(tScreenColor, hit, 0.0).rgb;
    OUT_COLOR0 = float4(color * weight, 1.0);
}
