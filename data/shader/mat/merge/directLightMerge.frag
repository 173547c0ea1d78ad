// One light, drawn additively: its diffuse and reflected light, darkened and
// coloured by the light's screen-space mask (white without shadow; a gel
// gives it colour), or by the reading a diffusion snippet gives
// (MAT_SHADOW).
#include "../common/fragment.h"
#include "../common/shadow.h"

OUTPUT_COLOR0(float4)

void matMergeDirectLight(inout MatFragment f)
{
#ifdef MAT_SHADOW
    float3 shadow = float3(MAT_SHADOW(f));
#else
    float3 shadow = tex2D(tShadow, f.screenCoord).rgb;
#endif
    float3 light = f.diffuse * f.albedo * f.lightWeights.x + f.specular * f.lightWeights.y;
    OUT_COLOR0 = float4(light * shadow, f.alpha);
}
#define MAT_MERGE matMergeDirectLight
