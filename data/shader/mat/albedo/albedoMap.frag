// Albedo: the colour map times a colour; the map's alpha is the opacity.
#include "../common/fragment.h"

USE_TEXTURE2D(tAlbedoMap);
uniform float3 uAlbedoMapColor;

void matAlbedoMap(inout MatFragment f)
{
    float4 texel = tex2D(tAlbedoMap, f.texCoord.xy);
    f.albedo = texel.rgb * uAlbedoMapColor;
    f.alpha = texel.a;
}
#define MAT_ALBEDO matAlbedoMap
