// One light, drawn additively: its diffuse and reflected light, darkened by
// the light's screen-space shadow mask (white without shadow), or by the
// reading a diffusion snippet gives (MAT_SHADOW).
#include "../common/fragment.h"
#include "../common/shadow.h"

OUTPUT_COLOR0(float4)

void matMergeDirectLight(inout MatFragment f)
{
#ifdef MAT_SHADOW
    float shadow = MAT_SHADOW(f);
#else
    float shadow = tex2D(tShadow, f.screenCoord).r;
#endif
    float3 light = f.diffuse * f.albedo * f.lightWeights.x + f.specular * f.lightWeights.y;
    OUT_COLOR0 = float4(light * shadow, f.alpha);
}
#define MAT_MERGE matMergeDirectLight
