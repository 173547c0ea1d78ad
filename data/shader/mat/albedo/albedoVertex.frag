// Vertex colour: after the albedo map snippet before this one, the mesh's
// colour (linearised when it is stored as sRGB) and its alpha multiply in,
// each when switched on by uAlbedoVertexColor (colour, alpha, sRGB).
#include "../common/fragment.h"

uniform float3 uAlbedoVertexColor;

float3 albedoVertexLinear(float3 c)
{
    float3 low = c / 12.92;
    float3 high = pow((c + 0.055) / 1.055, float3(2.4, 2.4, 2.4));
    return lerp(low, high, step(float3(0.04045, 0.04045, 0.04045), c));
}

void matAlbedoVertex(inout MatFragment f)
{
    matAlbedoMap(f);
    float3 color = lerp(f.vertexColor.rgb, albedoVertexLinear(f.vertexColor.rgb), uAlbedoVertexColor.z);
    f.albedo *= lerp(float3(1.0, 1.0, 1.0), color, uAlbedoVertexColor.x);
    f.alpha *= lerp(1.0, f.vertexColor.a, uAlbedoVertexColor.y);
}
#undef MAT_ALBEDO
#define MAT_ALBEDO matAlbedoVertex
