// Sky light: diffuse light times albedo, plus what the surface reflects and emits.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)

void matMergeImageLight(inout MatFragment f)
{
    float3 light = f.diffuse * f.albedo * f.lightWeights.x + (f.specular + f.emissive) * f.lightWeights.y;
    OUT_COLOR0 = float4(light, f.alpha);
}
#define MAT_MERGE matMergeImageLight
