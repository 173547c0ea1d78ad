// Reflectivity from metalness: metal reflects in the albedo's colour and
// scatters nothing; the rest reflects 4 % uncoloured.
#include "../common/fragment.h"

USE_TEXTURE2D(tMetalnessMap);
uniform float2 uMetalnessScaleBias;
uniform float4 uMetalnessSwizzle;

void matReflectivityMetalnessMap(inout MatFragment f)
{
    float metal = dot(tex2D(tMetalnessMap, f.texCoord.xy), uMetalnessSwizzle);
    metal = saturate(metal * uMetalnessScaleBias.x + uMetalnessScaleBias.y);
    f.reflectivity = lerp(float3(0.04, 0.04, 0.04), f.albedo, metal);
    f.fresnel = float3(1.0, 1.0, 1.0);
    f.albedo *= 1.0 - metal;
}
#define MAT_REFLECTIVITY matReflectivityMetalnessMap
