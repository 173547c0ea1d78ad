// Dota colour: the colour map with the detail map laid over where the
// first mask's red allows; the mask's blue darkens the diffuse light of
// metal and its alpha lights the surface by itself with the sky's light.
// The colour map's alpha is the opacity unless it is taken from the
// normal map (uDotaColorIgnoreAlpha 1).
#include "../common/dota.h"

USE_TEXTURE2D(tDotaColorMap);
USE_TEXTURE2D(tDotaMask1);
USE_TEXTURE2D(tDotaDetailMap);
uniform float uDotaDetail;
uniform float uDotaDetailTile;
uniform float uDotaSelfIllumination;
uniform float uDotaColorIgnoreAlpha;
uniform float4 uDotaMask1Enable;

void matAlbedoDota(inout MatFragment f)
{
    float4 color = tex2D(tDotaColorMap, f.texCoord.xy);
    float4 mask = tex2D(tDotaMask1, f.texCoord.xy) * uDotaMask1Enable;
    float4 detail = tex2D(tDotaDetailMap, f.texCoord.xy * uDotaDetailTile);
    f.albedo = lerp(color.rgb, detail.rgb, saturate(detail.a * mask.r * uDotaDetail));
    f.alpha = lerp(color.a, 1.0, uDotaColorIgnoreAlpha);
    float glow = saturate(mask.a * uDotaSelfIllumination);
    f.emissive += f.albedo * glow;
    f.lightWeights.x *= (1.0 - glow) * (1.0 - mask.b);
}
#define MAT_ALBEDO matAlbedoDota
