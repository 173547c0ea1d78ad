// The reflection cube blurred: 32 samples on a spiral around the view ray,
// in the plane across it, from a mip level that matches their spread.
#include "skyRay.h"

USE_TEXTURECUBE(tSkyTexture);
uniform float uSkyBrightness;
// Two offsets per entry, in xy and zw.
uniform float4 uSampleKernel[16];
uniform float uSampleLod;

BEGIN_PARAMS
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float3 ray = normalize(vSkyRay);
    // Any axis not along the ray gives the plane across it.
    float3 helper = abs(ray.y) < 0.99 ? float3(0.0, 1.0, 0.0) : float3(1.0, 0.0, 0.0);
    float3 across = normalize(cross(helper, ray));
    float3 up = cross(ray, across);
    float3 sum = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < 16; ++i) {
        float4 pair = uSampleKernel[i];
        sum += texCUBElod(tSkyTexture, float4(ray + across * pair.x + up * pair.y, uSampleLod)).rgb;
        sum += texCUBElod(tSkyTexture, float4(ray + across * pair.z + up * pair.w, uSampleLod)).rgb;
    }
    OUT_COLOR0 = float4(sum * (uSkyBrightness / 32.0), 1.0);
}
