// Shadow maps: the distance from the light along its axis (-z in its view
// space), so the renderer's clear value beyond the far plane reads as lit
// and a directional light's test holds away from its axis.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)

void matMergeShadowMap(inout MatFragment f)
{
    OUT_COLOR0 = float4(-f.position.z, 0.0, 0.0, 1.0);
}
#define MAT_MERGE matMergeShadowMap
