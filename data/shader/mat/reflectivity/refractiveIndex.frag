// Reflectivity from refractive indices: head-on ((n - m) / (n + m))^2 per
// channel for the surface's index n (scaled towards 1 by the index map) in
// a medium of index m.
#include "../common/fragment.h"

USE_TEXTURE2D(tReflectivityRefractiveIndex);
uniform float3 uReflectivitySurfaceIndex;
uniform float uReflectivityMediumIndex;

void matReflectivityRefractiveIndex(inout MatFragment f)
{
    float3 one = float3(1.0, 1.0, 1.0);
    float3 n = one + (uReflectivitySurfaceIndex - one) * tex2D(tReflectivityRefractiveIndex, f.texCoord.xy).rgb;
    // Below 1 no medium is meant: the scene's index is unset.
    float m = max(uReflectivityMediumIndex, 1.0);
    float3 ratio = (n - m) / (n + m);
    f.reflectivity = ratio * ratio;
    f.fresnel = one;
    float strongest = max(f.reflectivity.r, max(f.reflectivity.g, f.reflectivity.b));
    f.albedo *= 1.0 - saturate(strongest);
}
#define MAT_REFLECTIVITY matReflectivityRefractiveIndex
