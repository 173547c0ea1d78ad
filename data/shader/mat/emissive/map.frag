// Emission: the emissive map times a colour, plus an even glow.
#include "../common/fragment.h"

USE_TEXTURE2D(tEmissiveMap);
uniform float3 uEmissiveColor;
uniform float3 uEmission;

void matEmissiveMap(inout MatFragment f)
{
    f.emissive += tex2D(tEmissiveMap, f.texCoord.xy).rgb * uEmissiveColor + uEmission;
}
#define MAT_EMISSIVE matEmissiveMap
