// Reflectivity: a specular colour map times a colour, and the fresnel
// colour it rises to at grazing angles. With energy conservation what is
// reflected is no longer scattered diffusely.
#include "../common/fragment.h"

USE_TEXTURE2D(tSpecularMap);
uniform float3 uSpecularColor;
uniform float3 uSpecularFresnel;
uniform float uSpecularConserve;

void matReflectivitySpecularMap(inout MatFragment f)
{
    f.reflectivity = tex2D(tSpecularMap, f.texCoord.xy).rgb * uSpecularColor;
    f.fresnel = uSpecularFresnel;
    float strongest = max(f.reflectivity.r, max(f.reflectivity.g, f.reflectivity.b));
    f.albedo *= 1.0 - saturate(strongest) * uSpecularConserve;
}
#define MAT_REFLECTIVITY matReflectivitySpecularMap
